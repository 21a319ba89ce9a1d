// "Print Report..." of the main window's context menu, offscreen, with the save
// dialog answered by the test.

#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "report/report_actions.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "texts/text_table.h"

#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace kt::ui;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before a window is built that may read it.
    std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, so a missing report shows up as a failed
// search in the test, not as an exception.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The name goes into the XML unescaped, so it must hold no markup characters such as & or <.
std::string Settings(const std::string& project) {
    return "<Conf_Settings><lastproj><projectname>" + project +
           "</projectname></lastproj></Conf_Settings>";
}

} // namespace

class Print_Report_Test : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    fs::path app_;
    // One entry per opening of the save dialog, so comparing the list also checks how often it was
    // asked.
    QStringList asked_;
    QString answer_;

private slots:
    void init() {
        // dir_ lives as long as the test object, so the folder is emptied here to keep one test's
        // project and settings from reaching the next.
        app_ = To_Path(dir_.path()) / "app";
        fs::remove_all(app_);
        fs::create_directories(app_);
        qputenv(kt::App_Dir_Env_Var, dir_.path().toUtf8() + "/app");
        asked_.clear();
        // answer_ is read when the dialog is asked for, not here, so a test can set it any time
        // before the click.
        Report_Save_Dialog() = [this](QWidget*, const QString&, const QString& proposed,
                                      const QString&) {
            asked_ << proposed;
            return answer_;
        };
    }
    // Qt Test runs this after a failed check too, which a line at the end of a test would miss, as
    // QVERIFY and QCOMPARE return early.
    void cleanup() { qunsetenv(kt::App_Dir_Env_Var); }

    void needs_an_active_configuration() {
        Recording_Messages messages;
        TFTrelvaneFirmWare w;
        QVERIFY(!kt::App().Configuration_Active());
        w.Print_Report_Click();
        QCOMPARE(messages.Errors(), QStringList{Txt_Q(18)});
        QVERIFY(asked_.isEmpty());
    }

    void writes_the_report_of_the_active_configuration() {
        const fs::path project = app_ / "PROJECTS" / "Plant7";
        Write(project / "ParGen.xml",
              "<Par_Gen><BACnet_Master_Type>1</BACnet_Master_Type>"
              "<BACnet_Master_Ser_MAC_Address>17</BACnet_Master_Ser_MAC_Address></Par_Gen>");
        Write(project / "BACnet_Master_Access.xml",
              R"(<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID="4" )"
              R"(Position="0" NumByte="2" Mnemonic="boiler flow"/></BACnet_Read>)"
              R"(<BACnet_Write/></BACnet_Master_Access>)");
        // The name must match the folder under PROJECTS, and all three files must exist before the
        // window is built, as the active state is checked right after.
        Write(app_ / "Trelvan.xml", Settings("Plant7"));
        Recording_Messages messages;
        TFTrelvaneFirmWare w;
        QVERIFY(kt::App().Configuration_Active());
        // The answer differs from the proposal in folder, name and ending: Plant7_report.pdf is
        // proposed, plant7.html is chosen and read back as HTML text.
        answer_ = dir_.path() + "/plant7.html";
        w.Print_Report_Click();
        QCOMPARE(asked_, QStringList{From_Path(project / "Plant7_report.pdf")});
        const std::string html = Read(To_Path(answer_));
        QVERIFY(html.find("<b>Plant7</b>") != std::string::npos);
        QVERIFY(html.find("<td>boiler flow</td>") != std::string::npos);
        // MS/TP: the serial group with the MAC address, as the dialog shows it.
        QVERIFY(html.find("<td class=\"label\">MAC Address</td><td>17</td>") != std::string::npos);
        QCOMPARE(messages.Errors(), QStringList{});
        w.close();
    }
};

QTEST_MAIN(Print_Report_Test)
#include "print_report_test.moc"

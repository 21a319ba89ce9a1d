// "Export Points..." and "Print Report..." of the access window, headless; the
// save dialog is answered by the test.

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "bacnet_access/access_tables.h"
#include "bacnet_access/tf_bacnet_access.h"
#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "grid/grid_model.h"
#include "report/points_list.h"
#include "report/report_actions.h"
#include "texts/text_table.h"

using namespace kt::ui;

namespace {

// Checks what the two buttons write: the points list comes from the grids as they stand, the
// report from the access file on disk. initTestCase replaces the global save chooser with a lambda
// that logs the proposed path and returns answer_, and it saves the one access file that both
// tests open. A test therefore sets answer_ before it clicks, then reads the result back with
// Read_All, which gives an empty array for a file that cannot be opened. cleanupTestCase puts the
// chooser back.
QByteArray Read_All(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class Report_Buttons_Test : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString answer_;    // what the save dialog answers
    QStringList asked_; // the proposed paths it was shown
    Save_File_Chooser saved_;

    // The folder's name matters: the proposed file names are built from it, as in
    // "Job_7_points.csv".
    std::filesystem::path Project() const { return To_Path(dir_.path()) / "Job_7"; }

private slots:
    void initTestCase() {
        kt::Texts().Load_Default_Texts();
        // Kept before the next statement overwrites it; the replacement captures this, so it must
        // not stay installed after the test object is gone.
        saved_ = Report_Save_Dialog();
        Report_Save_Dialog() = [this](QWidget*, const QString&, const QString& proposed,
                                      const QString&) {
            asked_ << proposed;
            return answer_;
        };
        // A saved configuration: two read rows, one write row.
        std::filesystem::create_directories(Project());
        QFile par(From_Path(Project() / "ParGen.xml"));
        QVERIFY(par.open(QIODevice::WriteOnly));
        par.write("<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type></Par_Gen>");
        par.close();
        kt::Access_Table read(kt::Access_Kind::Read), write(kt::Access_Kind::Write);
        // The rows take bytes 0-3 and 4-7, so they touch without overlapping until a test moves
        // one.
        for (int r = 0; r < 2; ++r) {
            read.Cell(r, kt::Read_Col::Device) = "10.0.0.5";
            read.Cell(r, kt::Read_Col::Object_Type) = "Analog Input";
            read.Cell(r, kt::Read_Col::Position) = std::to_string(4 * r);
            read.Cell(r, kt::Read_Col::NumByte) = "4";
            read.Cell(r, kt::Read_Col::Mnemonic) = "saved read " + std::to_string(r + 1);
        }
        write.Cell(0, kt::Write_Col::Device) = "10.0.0.6";
        write.Cell(0, kt::Write_Col::Position) = "0";
        write.Cell(0, kt::Write_Col::NumByte) = "2";
        write.Cell(0, kt::Write_Col::Mnemonic) = "saved write";
        std::string error;
        QVERIFY(kt::Save_Access_File(Project() / kt::Access_File_Name, read, write, 0, error));
    }
    void cleanupTestCase() { Report_Save_Dialog() = saved_; }
    // Each test compares the whole list with a single path, so paths from an earlier test must not
    // remain.
    void init() { asked_.clear(); }

    void export_points_writes_the_tables_as_shown() {
        TFBACnetAccess w;
        w.Set_Files(Project() / "ParGen.xml", Project() / kt::Access_File_Name);
        Recording_Messages messages;
        QVERIFY(w.FormShow());
        QCOMPARE(w.Btn_Export_Points->text(), QStringLiteral("Export Points..."));
        QCOMPARE(w.Btn_Print_Report->text(), QStringLiteral("Print Report..."));
        // An edit not yet saved is in the list.
        w.ACG1_Model->setData(w.ACG1_Model->index(1, kt::Read_Col::Position), "2");

        // An empty answer is a cancelled dialog: the path was proposed, but no message follows.
        answer_.clear();
        w.Btn_Export_Points->click();
        QCOMPARE(asked_, QStringList{From_Path(Project() / "Job_7_points.csv")});
        QVERIFY(messages.Messages.empty());

        answer_ = dir_.path() + "/points.csv";
        w.Btn_Export_Points->click();
        kt::Access_Table read(kt::Access_Kind::Read), write(kt::Access_Kind::Write);
        // Taken from the grids after the edit, so the expected text holds position 2 and not the
        // saved 4.
        w.Grids_To_Tables(read, write);
        const std::string expected = kt::Points_Csv(kt::Build_Points_List(read, write, 0));
        QCOMPARE(Read_All(answer_).toStdString(), expected);
        // Row 2 now takes bytes 2-5 and row 1 still takes 0-3, so they share 2-3. Row numbers in
        // the text count from 1.
        QVERIFY(expected.find("\r\nread;2;2;4;0;N;;10.0.0.5;Analog Input (0);;;;1000;"
                              "saved read 2;overlap with read row 1 (bytes 2-3)\r\n") !=
                std::string::npos);
        QCOMPARE(messages.Messages.size(), 1);
        QCOMPARE(messages.Messages[0].Kind, Message_Kind::Information);
        QVERIFY(messages.Messages[0].Text.contains(answer_));

        // The folder does not exist, so the write fails; its error comes second, after the message
        // about the successful export.
        answer_ = dir_.path() + "/no/such/folder/points.csv";
        w.Btn_Export_Points->click();
        QCOMPARE(messages.Messages.size(), 2);
        QCOMPARE(messages.Messages[1].Kind, Message_Kind::Error);
        QVERIFY(messages.Messages[1].Text.startsWith("\"" + answer_ + "\" cannot be written: "));
    }

    void print_report_writes_the_saved_configuration() {
        TFBACnetAccess w;
        w.Set_Files(Project() / "ParGen.xml", Project() / kt::Access_File_Name);
        Recording_Messages messages;
        QVERIFY(w.FormShow());
        w.ACG1_Model->setData(w.ACG1_Model->index(0, kt::Read_Col::Mnemonic), "not saved");

        // The ".html" ending selects HTML, which can be searched as plain text.
        answer_ = dir_.path() + "/job.html";
        w.Btn_Print_Report->click();
        // Compared before the second click, which would add another path to the list.
        QCOMPARE(asked_, QStringList{From_Path(Project() / "Job_7_report.pdf")});
        const QByteArray html = Read_All(answer_);
        QVERIFY(html.contains("<td>saved read 1</td>"));
        QVERIFY(html.contains("<td>saved write</td>"));
        // An empty file would pass this check too; the checks for saved texts before it rule that
        // out.
        QVERIFY(!html.contains("not saved"));
        QVERIFY(html.contains("<td>Job_7</td>") || html.contains("<b>Job_7</b>"));

        // PDF, also when the name lacks the extension.
        answer_ = dir_.path() + "/job";
        w.Btn_Print_Report->click();
        // The file is looked for under the completed name, and a PDF starts with these five
        // characters.
        QVERIFY(Read_All(answer_ + ".pdf").startsWith("%PDF-"));
        QCOMPARE(messages.Messages.size(), 2);
        QCOMPARE(messages.Messages[1].Kind, Message_Kind::Information);
        QVERIFY(messages.Messages[1].Text.contains(answer_ + ".pdf"));
    }
};

QTEST_MAIN(Report_Buttons_Test)
#include "report_buttons_test.moc"

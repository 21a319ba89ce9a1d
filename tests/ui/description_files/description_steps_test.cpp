// The description-file steps and the PROFINET file name window, driven headless
// with the save dialog and the messages answered by the test.

#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "description_files/description_steps.h"
#include "description_files/tf_profinet_file_name.h"
#include "family/description_files/maker_values.h"
#include "shell/app_state.h"
#include "texts/text_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using kt::ui::Recording_Messages;
using kt::ui::Save_Request;
using kt::ui::TFProfinetFileName;
using kt::ui::Txt_Q;

namespace {

// KT_TEST_FIXTURES has to be defined by the build as a string with the folder of the fixtures.
const fs::path Fixtures = fs::path(KT_TEST_FIXTURES) / "description_files";

// Binary mode keeps line ends as they are, so comparisons with the fixtures are byte for byte. A
// file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& p, const std::string& bytes) {
    // The stream is a temporary: it is closed at the end of this statement, so the bytes are in
    // the file before a step reads it. Old contents are replaced, not appended to.
    std::ofstream(p, std::ios::binary) << bytes;
}

/// Answers the save dialog with the queued paths (an empty one cancels) and
/// records what each dialog was asked.
struct Scripted_Save_Dialog {
    // Keeps the installed chooser and puts its own in the same global place. The lambda holds
    // `this`, so the object must stay where it was built until its destructor has run.
    explicit Scripted_Save_Dialog(std::vector<QString> answers) : answers_(std::move(answers)) {
        previous_ = kt::ui::Choose_Save_File();
        kt::ui::Choose_Save_File() = [this](QWidget*, const Save_Request& r) {
            Requests.push_back(r);
            // A step that asks more often than there are answers gets a cancel, and its request is
            // still recorded. Hence an empty list is enough to cancel every dialog.
            if (answers_.empty()) {
                return QString();
            }
            QString a = answers_.front();
            answers_.erase(answers_.begin());
            return a;
        };
    }
    // Puts back what was there before, so dialogs in scopes that follow one another, or nested
    // ones, do not disturb each other.
    ~Scripted_Save_Dialog() { kt::ui::Choose_Save_File() = previous_; }
    std::vector<Save_Request> Requests;

private:
    std::vector<QString> answers_;
    kt::ui::Save_Chooser previous_;
};

QString Q(const fs::path& p) {
    return kt::ui::From_Path(p);
}

} // namespace

class Description_Steps_Test : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    // The program's folder, the project below it and the target of the written files are kept
    // apart, so that a test can require out_ to be empty while the project holds its input.
    fs::path app_, project_, out_;

private slots:
    void initTestCase() {
        kt::Texts().Load_Default_Texts();
        app_ = kt::ui::To_Path(tmp_.path()) / "app";
        project_ = app_ / "PROJECTS" / "Plant";
        out_ = kt::ui::To_Path(tmp_.path()) / "out";
        fs::create_directories(project_);
        fs::create_directories(out_);
        // The steps take their folders from the global state, so it has to be filled before the
        // first one runs. Set_Files comes after the folders and the project are set.
        kt::App().App_Dir = app_;
        kt::App().Projects_Dir = app_ / "PROJECTS";
        kt::App().Project_Name = "Plant";
        kt::App().Project_Dir = project_;
        kt::Set_Files(kt::App());
        // Holds the steps' clock at 4 July 2019, 13:05, so that a date taken from it is the same
        // in each run and the output can be compared with fixed files.
        kt::ui::Step_Clock() = [] { return QDateTime(QDate(2019, 7, 4), QTime(13, 5)); };
    }

    // Qt Test calls this before each test function. Both folders start empty, and the makers' file
    // is copied afresh because some tests overwrite it; a test therefore copies in the project
    // files it needs itself.
    void init() {
        for (const auto& e : fs::directory_iterator(project_)) {
            fs::remove_all(e.path());
        }
        for (const auto& e : fs::directory_iterator(out_)) {
            fs::remove_all(e.path());
        }
        fs::copy_file(Fixtures / "maker.conf", app_ / kt::Maker_File_Name,
                      fs::copy_options::overwrite_existing);
    }

    void mib_step_writes_the_module_and_asks_before_replacing() {
        fs::copy_file(Fixtures / "project" / "SNMP_Trap.xml", project_ / "SNMP_Trap.xml");
        const fs::path file = out_ / "gateway.mib";
        {
            Scripted_Save_Dialog dialog({Q(file)});
            Recording_Messages messages;
            kt::ui::SNMP_MIB_Step(nullptr);
            QCOMPARE(dialog.Requests.size(), std::size_t(1));
            QCOMPARE(dialog.Requests[0].Start_Dir, Q(project_));
            QCOMPARE(dialog.Requests[0].Filter, QStringLiteral("Management Information Base (*.mib)"));
            QVERIFY(messages.Messages.empty());
        }
        QVERIFY(Read(file) == Read(Fixtures / "two_read_two_write.mib"));

        Write(file, "old");
        // No comes first on purpose of the check: it leaves "old" in place, so the second round
        // still has an old file to replace. With yes the contents must differ from "old".
        for (const bool yes : {false, true}) {
            Scripted_Save_Dialog dialog({Q(file)});
            Recording_Messages messages;
            messages.Answer(yes);
            kt::ui::SNMP_MIB_Step(nullptr);
            QCOMPARE(messages.Questions(), QStringList{Txt_Q(2405)});
            QCOMPARE(Read(file) == "old", !yes);
        }
    }

    void mib_step_reports_an_unreadable_file_and_writes_nothing() {
        // Well-formed XML with the read part but without the write part, so it is the missing
        // element that is reported and not a syntax error.
        Write(project_ / "SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read/></SNMP_Trap>");
        Scripted_Save_Dialog dialog({Q(out_ / "x.mib")});
        Recording_Messages messages;
        kt::ui::SNMP_MIB_Step(nullptr);
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(messages.Errors()[0].contains(QStringLiteral("the element \"SNMP_Trap_Write\" is missing")));
        QVERIFY(!fs::exists(out_ / "x.mib"));
    }

    void cancelled_dialogs_write_nothing() {
        // The GSD step stops before its dialog without this file, and then only two requests would
        // be counted below.
        fs::copy_file(Fixtures / "project" / "ParGen.xml", project_ / "ParGen.xml");
        // No answers are queued, so each of the three steps asks once and is cancelled.
        Scripted_Save_Dialog dialog({});
        Recording_Messages messages;
        kt::ui::SNMP_MIB_Step(nullptr);
        kt::ui::Build_EDS_File(nullptr);
        kt::ui::PROFIBUS_GSD_Step(nullptr);
        QCOMPARE(dialog.Requests.size(), std::size_t(3));
        QVERIFY(messages.Messages.empty());
        QVERIFY(fs::is_empty(out_));
    }

    void eds_step_writes_the_sheet_of_the_tables_without_a_question() {
        fs::copy_file(Fixtures / "project" / "CANopen_PDO_Access.xml",
                      project_ / "CANopen_PDO_Access.xml");
        fs::copy_file(Fixtures / "project" / "CANopen_SDO_Server.xml",
                      project_ / "CANopen_SDO_Server.xml");
        const fs::path file = out_ / "gateway.eds";
        // The existing file is there to show the difference from the MIB and GSD steps: this one
        // replaces it without asking, and the recorder must stay empty.
        Write(file, "old");
        Scripted_Save_Dialog dialog({Q(file)});
        Recording_Messages messages;
        kt::ui::Build_EDS_File(nullptr);
        QCOMPARE(dialog.Requests[0].Start_Dir, Q(project_));
        QCOMPARE(dialog.Requests[0].Filter, QStringLiteral("Electronic Data Sheet (*.eds)"));
        QCOMPARE(dialog.Requests[0].Default_Suffix, QStringLiteral("eds"));
        QVERIFY(messages.Messages.empty());
        QVERIFY(Read(file) == Read(Fixtures / "two_rx_one_tx.eds"));
    }

    // ParGen.xml is left out here. The step has to report that before it opens the dialog, so the
    // queued answer is never used.
    void gsd_step_needs_the_communication_settings() {
        Scripted_Save_Dialog dialog({Q(out_ / "plant")});
        Recording_Messages messages;
        kt::ui::PROFIBUS_GSD_Step(nullptr);
        QCOMPARE(messages.Errors(), QStringList{Txt_Q(2404)});
        QVERIFY(dialog.Requests.empty());
        QVERIFY(fs::is_empty(out_));
    }

    void gsd_step_adds_the_extension_and_asks_before_replacing() {
        fs::copy_file(Fixtures / "project" / "ParGen.xml", project_ / "ParGen.xml");
        {
            // The answer has no extension: "plant" must become "plant.gsd".
            Scripted_Save_Dialog dialog({Q(out_ / "plant")});
            Recording_Messages messages;
            kt::ui::PROFIBUS_GSD_Step(nullptr);
            QCOMPARE(dialog.Requests[0].Filter,
                     QStringLiteral("Generic Station Description (*.gsd)"));
            QVERIFY(messages.Messages.empty());
        }
        QVERIFY(Read(out_ / "plant.gsd") == Read(Fixtures / "out130_in10.gsd"));

        // The extension counts in capitals too. "plant.GSD" is taken as it stands, so the question
        // is about that very file, and no "plant.GSD.gsd" may appear. The answer no must leave
        // "old" in it.
        Write(out_ / "plant.GSD", "old");
        Scripted_Save_Dialog dialog({Q(out_ / "plant.GSD")});
        Recording_Messages messages;
        messages.Answer(false);
        kt::ui::PROFIBUS_GSD_Step(nullptr);
        QCOMPARE(messages.Questions(), QStringList{Txt_Q(2403)});
        QCOMPARE(Read(out_ / "plant.GSD"), std::string("old"));
        QVERIFY(!fs::exists(out_ / "plant.GSD.gsd"));
    }

    void the_step_says_how_many_characters_became_question_marks() {
        fs::copy_file(Fixtures / "project" / "ParGen.xml", project_ / "ParGen.xml");
        // Vendor_Name and Info_Text carry the name: two Greek letters each.
        Write(app_ / kt::Maker_File_Name, "name=\xCE\xB1\xCE\xB2 Hellas\n");
        // One answer for each of the three runs, taken in order.
        Scripted_Save_Dialog dialog({Q(out_ / "a.gsd"), Q(out_ / "b.gsd"), Q(out_ / "c.gsd")});
        Recording_Messages messages;
        kt::ui::PROFIBUS_GSD_Step(nullptr);
        QCOMPARE(messages.Texts(kt::ui::Message_Kind::Information),
                 QStringList{QStringLiteral("4") + Txt_Q(2407)});
        QVERIFY(Read(out_ / "a.gsd").find("Vendor_Name = \"?? Hellas\"\r\n") != std::string::npos);

        // One letter in the name, written to two fields, and one in the family name make 2 + 1 =
        // 3.
        Write(app_ / kt::Maker_File_Name, "name=\xCE\xB1 Hellas\nfamily_name=\xCE\xB1\n");
        kt::ui::PROFIBUS_GSD_Step(nullptr);
        // The recorder keeps the messages of the earlier runs, so only the last one belongs to
        // this run.
        QCOMPARE(messages.Texts(kt::ui::Message_Kind::Information).last(),
                 QStringLiteral("3") + Txt_Q(2407));

        // A count of 1 goes with a text of its own, 2406 in place of 2407.
        Write(app_ / kt::Maker_File_Name, "family_name=\xCE\xB1\n");
        kt::ui::PROFIBUS_GSD_Step(nullptr);
        QCOMPARE(messages.Texts(kt::ui::Message_Kind::Information).last(),
                 QStringLiteral("1") + Txt_Q(2406));
    }

    void a_wrong_makers_file_stops_the_step() {
        fs::copy_file(Fixtures / "project" / "ParGen.xml", project_ / "ParGen.xml");
        Write(app_ / kt::Maker_File_Name, "name=X\nvendor=Y\n");
        Scripted_Save_Dialog dialog({Q(out_ / "a.gsd")});
        Recording_Messages messages;
        kt::ui::PROFIBUS_GSD_Step(nullptr);
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(messages.Errors()[0].contains(QStringLiteral("line 2: unknown key \"vendor\"")));
        QVERIFY(!fs::exists(out_ / "a.gsd"));
    }

    void a_file_that_cannot_be_written_is_reported() {
        fs::copy_file(Fixtures / "project" / "ParGen.xml", project_ / "ParGen.xml");
        // The folder "no folder" is never created, so opening the file for writing fails. Only the
        // start of the message is fixed here.
        Scripted_Save_Dialog dialog({Q(out_ / "no folder" / "a.gsd")});
        Recording_Messages messages;
        kt::ui::PROFIBUS_GSD_Step(nullptr);
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(messages.Errors()[0].startsWith(Txt_Q(2408)));
    }

    void profinet_name_window_keeps_the_date_of_its_creation() {
        // The window reads the day through this replaceable function, which lets the test move
        // past midnight without waiting.
        kt::ui::TFProfinetFileName::Today() = [] { return QDate(2026, 3, 5); };
        TFProfinetFileName w;
        QCOMPARE(w.size(), QSize(540, 205));
        QCOMPARE(w.windowTitle(), Txt_Q(2200));
        QCOMPARE(w.E_XML_User->geometry(), QRect(179, 123, 267, 21));
        QCOMPARE(w.L_XML_Fix1->text(), QStringLiteral("GSDML-V2.25-Norlek-"));
        QCOMPARE(w.L_XML_Fix2->text(), QStringLiteral("-20260305.xml"));

        // Used after midnight: the name keeps the date the window was created with.
        kt::ui::TFProfinetFileName::Today() = [] { return QDate(2026, 3, 6); };
        // "Gateway" gets an underscore in front, "_Gateway" does not get a second one, and a name
        // of blanks adds nothing, so the two hyphens of the fixed parts meet.
        const std::pair<const char*, const char*> cases[] = {
            {"Gateway", "GSDML-V2.25-Norlek-_Gateway-20260305.xml"},
            {"_Gateway", "GSDML-V2.25-Norlek-_Gateway-20260305.xml"},
            {"   ", "GSDML-V2.25-Norlek--20260305.xml"},
        };
        for (const auto& [user, name] : cases) {
            // One window serves all cases: each click on OK must build the name anew from the box
            // and not add to the last one.
            w.E_XML_User->setText(QString::fromUtf8(user));
            QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(w.Name_File_XML, std::string(name));
        }
        // The function is shared by all windows of the program, so the real date is put back.
        kt::ui::TFProfinetFileName::Today() = [] { return QDate::currentDate(); };
    }

    void profinet_file_step_uses_only_the_chosen_folder_and_writes_nothing() {
        const std::string name = "GSDML-V2.25-Norlek-_Gateway-20260305.xml";
        {
            // Of the answer only the folder counts: out_ / "typed by the user.xml" must come back
            // as out_ / name.
            Scripted_Save_Dialog dialog({Q(out_ / "typed by the user.xml")});
            Recording_Messages messages;
            QCOMPARE(kt::ui::PROFINET_XML_File_Step(nullptr, name), out_ / name);
            QCOMPARE(dialog.Requests[0].Proposed_Name, QString::fromStdString(name));
            QCOMPARE(dialog.Requests[0].Filter,
                     QStringLiteral("PROFINET XML (*.xml) (%1)").arg(QString::fromStdString(name)));
            QVERIFY(messages.Messages.empty());
            QVERIFY(fs::is_empty(out_));
        }
        // The existing file has the fixed name, while the dialog answers "x.xml". The question
        // must therefore be about the path that is returned, not about the one chosen.
        Write(out_ / name, "kept");
        for (const bool yes : {false, true}) {
            Scripted_Save_Dialog dialog({Q(out_ / "x.xml")});
            Recording_Messages messages;
            messages.Answer(yes);
            const fs::path path = kt::ui::PROFINET_XML_File_Step(nullptr, name);
            QCOMPARE(messages.Questions(), QStringList{Txt_Q(2208)});
            // No gives an empty path. Yes gives the full path, yet the file still reads "kept",
            // since the step only settles where to write.
            QCOMPARE(path, yes ? out_ / name : fs::path());
            QCOMPARE(Read(out_ / name), std::string("kept"));
        }
    }
};

QTEST_MAIN(Description_Steps_Test)
#include "description_steps_test.moc"

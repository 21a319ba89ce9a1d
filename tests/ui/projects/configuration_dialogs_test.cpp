// The two configuration dialogs of step 1, offscreen.

#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "projects/new_project.h"
#include "projects/open_conf.h"
#include "shell/app_state.h"
#include "texts/text_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

using namespace kt::ui;
namespace fs = std::filesystem;

// Both dialogs work on the projects folder of the shared state: one creates a configuration there,
// the other lists what exists. The tests call FormShow() themselves to start a dialog afresh,
// after creating the folders it should find.
class Configuration_Dialogs_Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    // Reads the state on every call instead of keeping a copy, because init() gives each test a
    // new folder.
    fs::path Projects() const { return kt::App().Projects_Dir; }

private slots:
    // Runs before each test function. The folders are set after the state is reset, or the reset
    // would wipe them, and the texts are loaded before a dialog is built because its constructor
    // already uses them.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        kt::App() = kt::App_State{};
        kt::Set_Folders(kt::App(), To_Path(dir_->path()));
        kt::Create_Folders(kt::App());
        kt::Texts().Load_Default_Texts();
    }

    void new_project_texts_and_layout() {
        TFNew_Project d;
        QCOMPARE(d.windowTitle(), Txt_Q(100));
        QCOMPARE(d.L_SW_Desc->text(), Txt_Q(101));
        QCOMPARE(d.Label1->text(), Txt_Q(102));
        QCOMPARE(d.Btn_OK->text(), Txt_Q(103));
        QCOMPARE(d.Btn_Cancel->text(), Txt_Q(104));
        QCOMPARE(d.size(), QSize(331, 162));
        QCOMPARE(d.Label1->pos(), QPoint(16, 70));
        QCOMPARE(d.E_New_Proj->geometry(), QRect(16, 94, 297, 21));
        QCOMPARE(d.Btn_OK->pos(), QPoint(85, 6));
        QCOMPARE(d.Btn_Cancel->pos(), QPoint(203, 6));
    }

    // Runs the refused names through one open dialog, then an accepted one. An empty name gives
    // text 107, a name in use 106, and a name that would lead out of the projects folder or below
    // a subfolder 105.
    void new_project_creates_validates_and_stays_open() {
        Recording_Messages messages;
        TFNew_Project d;
        d.show();
        d.E_New_Proj->setText(QStringLiteral("old"));
        d.FormShow();
        QVERIFY(d.E_New_Proj->text().isEmpty()); // emptied at every showing

        struct Case {
            QString Name;
            int Text; // 0: created
        };
        fs::create_directories(Projects() / "Taken");
        // The accepted name must stay last. It closes the dialog and makes a configuration active,
        // after which the checks for a refused name, a visible dialog and no active configuration,
        // would no longer hold.
        const Case cases[] = {
            {QString(), 107},
            {QStringLiteral("Taken"), 106},
            {QStringLiteral("x/y"), 105},
            {QStringLiteral(".."), 105},
            {QStringLiteral(" Spaced "), 0}, // used exactly as typed
        };
        for (const Case& c : cases) {
            messages.Clear();
            // Sets a value that no button gives, so Accepted below can come only from this click.
            d.setResult(-1);
            d.E_New_Proj->setText(c.Name);
            d.Btn_OK->click();
            if (c.Text) {
                QCOMPARE(messages.Errors(), QStringList{Txt_Q(c.Text)});
                QVERIFY(d.isVisible());
                QVERIFY(!kt::App().Configuration_Active());
            } else {
                QVERIFY(messages.Messages.empty());
                QCOMPARE(d.result(), int(QDialog::Accepted));
                QVERIFY(fs::is_directory(Projects() / " Spaced " / "bin"));
                QCOMPARE(kt::App().Project_Name, std::string(" Spaced "));
                QCOMPARE(kt::App().File_ParGen, Projects() / " Spaced " / "ParGen.xml");
            }
        }
        // The refused "x/y" must not leave its first part behind as a folder.
        QVERIFY(!fs::exists(Projects() / "x"));
    }

    // Enter on the keypad and Return on the main keys are different key codes in Qt, so each is
    // tried once: the first creates the folder, the second meets the folder just made and gets
    // text 106.
    void enter_in_the_name_box_acts_as_ok() {
        Recording_Messages messages;
        TFNew_Project d;
        d.show();
        d.FormShow();
        QTest::keyClicks(d.E_New_Proj, QStringLiteral("Boiler"));
        QTest::keyClick(d.E_New_Proj, Qt::Key_Enter);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(fs::is_directory(Projects() / "Boiler"));
        // On an error Enter keeps the dialog open.
        d.show();
        d.FormShow();
        QTest::keyClicks(d.E_New_Proj, QStringLiteral("Boiler"));
        QTest::keyClick(d.E_New_Proj, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(messages.Errors(), QStringList{Txt_Q(106)});
    }

    void open_lists_anew_and_preselects() {
        TFOpenConf d;
        QCOMPARE(d.windowTitle(), Txt_Q(200));
        QCOMPARE(d.L_SW_Desc->text(), Txt_Q(201));
        QCOMPARE(d.Label1->text(), Txt_Q(202));
        QCOMPARE(d.size(), QSize(377, 351));
        QCOMPARE(d.Label1->pos(), QPoint(16, 70));
        d.show();
        QCOMPARE(d.ListBox1->pos(), QPoint(16, 94));

        // Empty PROJECTS: nothing to choose.
        d.FormShow();
        QCOMPARE(d.ListBox1->count(), 0);
        QVERIFY(d.Name_Conf.empty());

        for (const char* n : {"Zeta", "Alpha", "PLANT2"}) {
            fs::create_directories(Projects() / n);
        }
        // A folder whose name starts with a dot must not be listed, so the count below stays at
        // three.
        fs::create_directories(Projects() / ".hidden");
        d.FormShow();
        QStringList shown;
        for (int i = 0; i < d.ListBox1->count(); ++i) {
            shown << d.ListBox1->item(i)->text();
        }
        QStringList expected;
        for (const std::string& s : d.SL) {
            expected << To_QString(s);
        }
        QCOMPARE(shown, expected); // the file system's order, not sorted
        QCOMPARE(shown.size(), 3);
        QCOMPARE(d.ListBox1->currentRow(), 0); // nothing active: the first entry
        QCOMPARE(To_QString(d.Name_Conf), shown[0]);

        // Only the active folder's path is set, spelled differently from the folder on disk. The
        // match ignores case, and the list and Name_Conf keep the spelling on disk.
        kt::App().Project_Dir = Projects() / "Plant2";
        d.FormShow();
        QCOMPARE(d.ListBox1->currentItem()->text(), QStringLiteral("PLANT2"));
        QCOMPARE(d.Name_Conf, std::string("PLANT2"));
        // The expected index is looked up in the shown list because the order is the file
        // system's. A name without a match gives -1.
        QCOMPARE(d.Search_Open_Conf("zeta"), int(shown.indexOf(QStringLiteral("Zeta"))));
        QCOMPARE(d.Search_Open_Conf("nothing"), -1);

        // A click changes the choice.
        const int alpha = shown.indexOf(QStringLiteral("Alpha"));
        // Changing the current row stands for the click. Name_Conf must follow at once, without
        // another FormShow().
        d.ListBox1->setCurrentRow(alpha);
        QCOMPARE(d.Name_Conf, std::string("Alpha"));
    }
};

QTEST_MAIN(Configuration_Dialogs_Test)
#include "configuration_dialogs_test.moc"

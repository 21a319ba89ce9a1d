// The main window offscreen: start-up in a program folder of the test's own,
// the step dispatch, the configuration dialogs, a change of language, the
// version-check timer and the settings written at the end.

#include "common/busy_wait.h"
#include "common/recording_messages.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "description_files/description_steps.h"
#include "description_files/tf_profinet_file_name.h"
#include "device_update/tf_boot_tcp.h"
#include "options/about.h"
#include "options/links.h"
#include "options/soft_options.h"
#include "projects/configuration_lock.h"
#include "projects/new_project.h"
#include "projects/open_conf.h"
#include "shell/app_state.h"
#include "shell/example_configuration.h"
#include "shell/main_window.h"
#include "shell/window_list.h"
#include "texts/text_table.h"
#include "question_buttons.h"

#include <pugixml.hpp>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

using namespace kt::ui;
namespace fs = std::filesystem;

namespace {

// Creates the missing parent folders first, so a test can write a file into a project or LANGUAGE
// folder that does not exist yet. Binary mode keeps "\n" as one byte on Windows too, and an
// existing file is replaced, not appended to.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a caller that compares two files first
// checks that they exist.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The element names and texts of the leaves of Trelvan.xml, in document order.
std::vector<std::pair<std::string, std::string>> Settings_Leaves(const fs::path& file) {
    pugi::xml_document doc;
    std::vector<std::pair<std::string, std::string>> out;
    // A missing or malformed file gives an empty list. The caller's comparison with the expected
    // leaves then fails, and an access through at() throws.
    if (!doc.load_file(file.c_str())) {
        return out;
    }
    // Walks exactly two levels: the groups under the root, then the elements in each group. The
    // group's name is not recorded, so the nested EDE_File_Path inside EDE_File_Path comes out as
    // a single leaf of that name.
    for (pugi::xml_node group : doc.document_element().children()) {
        for (pugi::xml_node leaf : group.children()) {
            // Bare text or a comment inside a group has another node type and is not a leaf.
            if (leaf.type() == pugi::node_element) {
                out.emplace_back(leaf.name(), leaf.text().get());
            }
        }
    }
    return out;
}

// Builds a settings file as a previous run would have left it, with the groups in the order in
// which the program writes them. The EDE path is left empty, which lets the tests see which folder
// the program falls back to. The arguments go in unescaped, so they must not contain XML markup
// characters.
std::string Trelvan(const std::string& project, const std::string& internet = "0",
                    const std::string& update = "0", const std::string& language = "English") {
    return "<Conf_Settings><lastproj><projectname>" + project +
           "</projectname></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
           "</lastipadd><lastlang><language>" +
           language + "</language></lastlang><lastinternet><enable_internet>" + internet +
           "</enable_internet><enable_update>" + update +
           "</enable_update></lastinternet><EDE_File_Path><EDE_File_Path></EDE_File_Path>"
           "</EDE_File_Path></Conf_Settings>";
}

/// Runs `f` as soon as the modal window `d` has started its event loop; a
/// window that `f` left open (a failed check) is then closed, so that a failure
/// never hangs the test.
void When_Modal(QDialog* d, std::function<void()> f) {
    // The zero timer fires at the next pass of an event loop, normally the dialog's own, so
    // When_Modal has to be called before the blocking call that opens `d`. With `d` as context,
    // the timer is dropped if the dialog is destroyed first. `f` is moved into the lambda because
    // it runs after this function has returned; what it captures by reference must live until the
    // dialog has closed.
    QTimer::singleShot(0, d, [d, f = std::move(f)] {
        f();
        if (d->isVisible()) {
            d->reject();
        }
    });
}

/// The program's windows with some replaced by stand-ins.
class Windows_With {
public:
    // Starts from the program's list and changes its own member, so kinds that a test does not
    // touch keep their real windows and Program_Windows() stays as it was for the next test.
    Windows_With() : list_(Program_Windows()) {}
    void Set(Window_Kind, Window_Entry entry) { Replace_Entry(list_, std::move(entry)); }
    void Remove(Window_Kind kind) { Remove_Entry(list_, kind); }
    const Window_List& List() const { return list_; }

private:
    Window_List list_;
};

/// A stand-in window that records its re-texting and its showing.
struct Fake_Log {
    std::vector<Window_Kind> Set_Lang;
    std::vector<std::pair<Window_Kind, int>> Shown; // kind, bank type
};

// The entry keeps a reference to `log`, so the log has to be declared before the main window that
// uses the entry. Create makes a bare QDialog, enough for tests that look at the log alone. Show
// returns Accepted at once without an event loop, so a step that opens this window never blocks
// the test.
Window_Entry Fake_Entry(Window_Kind kind, Fake_Log& log) {
    Window_Entry e{kind, {}};
    e.Create = [](QWidget* parent) -> QDialog* { return new QDialog(parent); };
    e.Set_Lang = [kind, &log](QDialog*) { log.Set_Lang.push_back(kind); };
    e.Show = [kind, &log](QDialog*, const Show_Args& a) {
        log.Shown.emplace_back(kind, a.Bank_Type);
        return int(QDialog::Accepted);
    };
    return e;
}

} // namespace

// QtTest runs init before each test slot and cleanup after it. The main window picks up the
// folder, the settings file and the languages while it is constructed, so a test writes its files
// first and constructs the window afterwards. kt::App() is shared by the whole process and carries
// over from one window to the next.
class Main_Window_Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // The program folder of the running test, a child of dir_. init sets it anew each time, which
    // is why the paths below are functions and not stored values.
    fs::path app_;
    // Addresses handed to the link opener, in the order of the clicks. They are collected here
    // instead of starting a browser.
    std::vector<QString> links_;

    fs::path Projects() const { return app_ / "PROJECTS"; }
    fs::path Settings() const { return app_ / "Trelvan.xml"; }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        app_ = To_Path(dir_->path()) / "app";
        fs::create_directories(app_);
        // Has to be set before a test constructs the main window, because the start already
        // creates its folders below this path. The value is the same folder as app_, here as UTF-8
        // bytes.
        qputenv(kt::App_Dir_Env_Var, dir_->path().toUtf8() + "/app");
        links_.clear();
        Set_Link_Opener([this](const QString& url) { links_.push_back(url); });
    }
    // Runs after a failed test as well. An empty opener takes the place of the one that captured
    // `this`, the variable is removed, and resetting dir_ deletes the temporary folder with all
    // that the program wrote into it.
    void cleanup() {
        Set_Link_Opener({});
        qunsetenv(kt::App_Dir_Env_Var);
        dir_.reset();
    }

    // Starts with nothing but an empty folder. Construction has to create the three subfolders and
    // choose the default texts, while the settings file must not appear before the window is
    // closed.
    void first_start_in_an_empty_folder() {
        Recording_Messages messages;
        {
            // The recorder is declared outside this scope, so messages raised while the window
            // closes are caught as well and the check for no messages covers the whole run.
            TFTrelvaneFirmWare w;
            for (const char* f : {"MASTER", "PROJECTS", "LANGUAGE"}) {
                QVERIFY2(fs::is_directory(app_ / f), f);
            }
            QCOMPARE(w.L_Name_Conf->text(), Txt_Q(9));
            QCOMPARE(w.L_Name_Conf_L2->text(), Txt_Q(10));
            QCOMPARE(QString::fromStdString(kt::App().Language_Name), QStringLiteral("English"));
            QCOMPARE(w.Btn_New->text(), QStringLiteral("New Configuration"));
            QVERIFY(!w.Timer_Update->isActive());
            // The counterpart of the check after close(): the file found there was written by
            // closing and not by starting.
            QVERIFY(!fs::exists(Settings()));
            QVERIFY(w.windowTitle().startsWith(QStringLiteral("Trelvan - Configurator KT30418")));

            // Layout of this model.
            QCOMPARE(w.size(), QSize(694, 396));
            QCOMPARE(w.Shape1->geometry(), QRect(10, 295, 674, 1));
            QCOMPARE(w.Btn_CreateBin->geometry(), QRect(80, 244, 170, 36));
            // The window is never shown in this test, so isVisible() would be false for every
            // child. isVisibleTo(&w) asks whether the control would appear if the window were
            // shown.
            for (QWidget* shown : std::initializer_list<QWidget*>{
                     w.Btn_New, w.Btn_Open, w.Btn_Prm_Gen, w.Btn_Set_BACnet_Access, w.Btn_CreateBin,
                     w.L_Step[0], w.L_Step[3], w.L_Norlek, w.Btn_Info}) {
                QVERIFY2(shown->isVisibleTo(&w), qPrintable(shown->objectName()));
            }
            for (QWidget* hidden :
                 std::initializer_list<QWidget*>{w.L_Step[4], w.L_Step[7], w.Btn_ModbusM_SetAccess,
                                                 w.Btn_KNX_Access, w.Btn_SNMP_MIB, w.LL_Update}) {
                QVERIFY2(!hidden->isVisibleTo(&w), qPrintable(hidden->objectName()));
            }
            // This step is not hidden but parked below the lower edge: its top is at 512 and the
            // window is 396 high.
            QVERIFY(w.Btn_DMX_Default->y() >= w.height());
            QCOMPARE(w.Btn_Info->toolTip(), Txt_Q(12));
            QCOMPARE(w.Btn_Close->toolTip(), Txt_Q(14));

            w.close();
        }
        QVERIFY(messages.Messages.empty());
        const auto leaves = Settings_Leaves(Settings());
        // With no settings file to read, the defaults are written: an empty project name, both
        // update switches off and PROJECTS as the EDE folder.
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"projectname", ""},     {"ipaddress", "192.168.2.205"},
            {"language", "English"}, {"enable_internet", "0"},
            {"enable_update", "0"},  {"EDE_File_Path", (app_ / "PROJECTS").string()},
        };
        QCOMPARE(leaves, expected);
        // The leaf list does not tell which group a leaf came from, so the root name and the order
        // of the groups are checked on their own. The extra parentheses around the braced list
        // below keep the macro from splitting it at its commas.
        pugi::xml_document doc;
        QVERIFY(doc.load_file(Settings().c_str()));
        std::vector<std::string> groups;
        for (pugi::xml_node g : doc.document_element().children()) {
            groups.emplace_back(g.name());
        }
        QCOMPARE(std::string(doc.document_element().name()), std::string("Conf_Settings"));
        QCOMPARE(groups, (std::vector<std::string>{"lastproj", "lastipadd", "lastlang",
                                                   "lastinternet", "EDE_File_Path"}));
    }

    // Fixes the coordinates of the controls. The step labels stand 44 pixels apart, starting at
    // 128, so L_Step[7] is at 128 + 7 * 44 = 436. The step buttons start 16 pixels above their
    // label: Btn_New at 112 next to L_Step[0] at 128.
    void controls_stand_at_their_places() {
        TFTrelvaneFirmWare w;
        struct Place {
            QWidget* Control;
            QRect Expected; // an empty size: only the place is fixed
        };
        const Place places[] = {
            {w.L_SW_Desc, {16, 42, 278, 13}},
            {w.LL_Update, {208, 19, 294, 17}},
            {w.Btn_Info, {516, 8, 50, 50}},
            {w.Btn_Opz, {574, 8, 50, 50}},
            {w.Btn_Close, {632, 8, 50, 50}},
            {w.Shape2, {80, 70, 348, 36}},
            {w.L_Begin, {16, 84, 0, 0}},
            {w.L_Name_Conf, {87, 75, 0, 0}},
            {w.L_Name_Conf_L2, {87, 88, 0, 0}},
            {w.L_Step[0], {16, 128, 0, 0}},
            {w.L_Step[1], {16, 172, 0, 0}},
            {w.L_Step[2], {16, 216, 0, 0}},
            {w.L_Step[3], {16, 260, 0, 0}},
            {w.L_Step[4], {16, 304, 0, 0}},
            {w.L_Step[7], {16, 436, 0, 0}},
            {w.Btn_New, {80, 112, 170, 36}},
            {w.Btn_Open, {258, 112, 170, 36}},
            {w.Btn_Prm_Gen, {80, 156, 170, 36}},
            {w.Btn_Set_BACnet_Access, {80, 200, 170, 36}},
            {w.Btn_DMX_Default, {80, 512, 170, 36}},
        };
        for (const Place& p : places) {
            const QRect g = p.Control->geometry();
            // A QRect of width and height 0 counts as empty. For such an entry the real size is
            // dropped and the top left corner alone is compared, since these labels may grow or
            // shrink with their text. For the others both place and size must match.
            const QRect got = p.Expected.isEmpty() ? QRect(g.topLeft(), QSize(0, 0)) : g;
            QVERIFY2(got.topLeft() == p.Expected.topLeft() &&
                         (p.Expected.isEmpty() || got.size() == p.Expected.size()),
                     qPrintable(p.Control->objectName()));
        }
        QCOMPARE(w.L_SW_Code->pos(), QPoint(16, 8));
        QCOMPARE(w.L_Norlek->y(), w.L_Step[3]->y());
    }

    void steps_need_an_active_configuration() {
        Recording_Messages messages;
        Fake_Log log;
        Windows_With reg;
        reg.Set(Window_Kind::TFParGen, Fake_Entry(Window_Kind::TFParGen, log));
        reg.Set(Window_Kind::TFBACnetAccess, Fake_Entry(Window_Kind::TFBACnetAccess, log));
        reg.Set(Window_Kind::TFBootTCP, Fake_Entry(Window_Kind::TFBootTCP, log));
        TFTrelvaneFirmWare w(reg.List());
        for (QPushButton* b :
             {w.Btn_Prm_Gen, w.Btn_Set_BACnet_Access, w.Btn_CreateBin, w.Btn_KNX_Access}) {
            w.Btn_Click(b);
        }
        QCOMPARE(messages.Errors(), QStringList(4, Txt_Q(18)));
        QVERIFY(log.Shown.empty());
        // Joining an empty project name to PROJECTS would give PROJECTS itself, so images compiled
        // without a configuration would land in this folder.
        QVERIFY(!fs::exists(Projects() / "bin"));
    }

    // The name and the active state are separate things here. The remembered name stays in App()
    // and is written back at closing, while the missing folder keeps the configuration inactive
    // and the steps locked.
    void a_remembered_configuration_whose_folder_was_deleted() {
        Write(Settings(), Trelvan("Gone"));
        Recording_Messages messages;
        {
            TFTrelvaneFirmWare w;
            QVERIFY(!kt::App().Configuration_Active());
            QCOMPARE(QString::fromStdString(kt::App().Project_Name), QStringLiteral("Gone"));
            QCOMPARE(w.L_Name_Conf->text(), Txt_Q(9));
            QCOMPARE(w.L_Name_Conf_L2->text(), Txt_Q(10));
            // Re-texting fills the labels again from the state, so it must come to the same "no
            // configuration" text and not bring up the remembered name.
            w.Change_Language();
            QCOMPARE(w.L_Name_Conf_L2->text(), Txt_Q(10));
            w.Btn_Click(w.Btn_Prm_Gen);
            QCOMPARE(messages.Errors(), QStringList{Txt_Q(18)});
            // The EDE folder falls back to PROJECTS.
            QCOMPARE(kt::App().EDE_File_Path, Projects().string());
            w.close();
        }
        // Leaf 0 is projectname. Closing without an active configuration must not erase it.
        QCOMPARE(Settings_Leaves(Settings()).at(0).second, std::string("Gone"));
    }

    // The existing folder is enough to restore the configuration. ParGen.xml is not there, yet its
    // path is set all the same. The empty EDE path of the settings becomes the project's folder
    // here, not PROJECTS as in the case without an active configuration.
    void a_remembered_configuration_is_restored() {
        fs::create_directories(Projects() / "Plant7");
        Write(Settings(), Trelvan("Plant7"));
        TFTrelvaneFirmWare w;
        QCOMPARE(kt::App().Project_Dir, Projects() / "Plant7");
        QCOMPARE(w.L_Name_Conf->text(), Txt_Q(11));
        QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Plant7"));
        QCOMPARE(kt::App().File_ParGen, Projects() / "Plant7" / "ParGen.xml");
        QCOMPARE(kt::App().EDE_File_Path, (Projects() / "Plant7").string());
    }

    void new_configuration_through_step_1() {
        Recording_Messages messages;
        TFTrelvaneFirmWare w;
        // Enter in the name box acts as OK.
        When_Modal(w.FNew_Project(), [&w] {
            QTest::keyClicks(w.FNew_Project()->E_New_Proj, QStringLiteral("Plant1"));
            QTest::keyClick(w.FNew_Project()->E_New_Proj, Qt::Key_Return);
        });
        w.Btn_Click(w.Btn_New);
        QVERIFY(messages.Messages.empty());
        // Step 1 also creates the bin folder, which later takes the compiled images.
        QVERIFY(fs::is_directory(Projects() / "Plant1" / "bin"));
        QCOMPARE(kt::App().Project_Dir, Projects() / "Plant1");
        QCOMPARE(w.L_Name_Conf->text(), Txt_Q(11));
        QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Plant1"));
        // Creating or opening does not write the settings.
        QVERIFY(!fs::exists(Settings()));

        // Errors keep the dialog open; Cancel then changes nothing.
        struct Case {
            QString Name;
            int Text;
        };
        // The number is the text expected for that name: 107 for an empty one, 106 for one that
        // already exists (Plant1 was created above) and 105 for one with a path separator.
        const Case cases[] = {
            {QString(), 107}, {QStringLiteral("Plant1"), 106}, {QStringLiteral("a/b"), 105}};
        // All three names are tried in one showing, which proves that an error does not close the
        // dialog. A failed QVERIFY in here leaves just the lambda; When_Modal then rejects the
        // open dialog and the checks after the call still run. `cases` can be captured by
        // reference because Create_New_Project blocks until then.
        When_Modal(w.FNew_Project(), [&w, &cases] {
            for (const Case& c : cases) {
                w.FNew_Project()->E_New_Proj->setText(c.Name);
                w.FNew_Project()->Btn_OK->click();
                QVERIFY(w.FNew_Project()->isVisible());
            }
            w.FNew_Project()->Btn_Cancel->click();
        });
        QVERIFY(!w.Create_New_Project());
        QCOMPARE(messages.Errors(), (QStringList{Txt_Q(107), Txt_Q(106), Txt_Q(105)}));
        // Had the name "a/b" been taken as a path, its parent folder "a" would now exist.
        QVERIFY(!fs::exists(Projects() / "a"));
        // The cancelled dialog leaves the configuration created before as the active one.
        QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Plant1"));
    }

    void open_configuration_through_step_1() {
        Recording_Messages messages;
        TFTrelvaneFirmWare w;
        // An empty PROJECTS folder: OK leaves no configuration active.
        When_Modal(w.FOpenConf(), [&w] {
            QCOMPARE(w.FOpenConf()->ListBox1->count(), 0);
            w.FOpenConf()->Btn_OK->click();
        });
        // Confirming with OK returns true even though the list is empty, so the result alone does
        // not tell whether a configuration is active.
        QVERIFY(w.Open_Project());
        QVERIFY(!kt::App().Configuration_Active());
        QCOMPARE(w.L_Name_Conf->text(), Txt_Q(9));

        // A folder made outside the program shows up at the next showing; a
        // double click confirms.
        fs::create_directories(Projects() / "Alpha");
        fs::create_directories(Projects() / "PLANT2");
        // The list was empty at the previous showing of the same dialog, so finding two entries
        // proves that the folder is read again each time and not just when the dialog is built.
        When_Modal(w.FOpenConf(), [&w] {
            QCOMPARE(w.FOpenConf()->ListBox1->count(), 2);
            const auto items =
                w.FOpenConf()->ListBox1->findItems(QStringLiteral("PLANT2"), Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            QListWidget* list = w.FOpenConf()->ListBox1;
            list->setCurrentItem(items[0]);
            // visualItemRect gives viewport coordinates, and an item view takes its mouse events
            // on the viewport, so both clicks go there and not to the list widget. The single
            // click comes first, as in a real double click.
            const QPoint at = list->visualItemRect(items[0]).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        });
        w.Btn_Click(w.Btn_Open);
        QCOMPARE(kt::App().Project_Dir, Projects() / "PLANT2");
        QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("PLANT2"));
        QCOMPARE(kt::App().File_BACnet_Master_Access,
                 Projects() / "PLANT2" / "BACnet_Master_Access.xml");

        // The active configuration is preselected at the next showing.
        When_Modal(w.FOpenConf(), [&w] {
            QCOMPARE(w.FOpenConf()->ListBox1->currentItem()->text(), QStringLiteral("PLANT2"));
            QCOMPARE(QString::fromStdString(w.FOpenConf()->Name_Conf), QStringLiteral("PLANT2"));
            w.FOpenConf()->Btn_Cancel->click();
        });
        QVERIFY(!w.Open_Project());
        QVERIFY(messages.Messages.empty());
    }

    void a_long_configuration_name_is_shortened_in_the_middle() {
        Recording_Messages messages;
        TFTrelvaneFirmWare w;
        const std::string long_name = "Riverside_Office_Building_North_Wing_Floor_12_Plant_Room_B";
        // The state is set directly, without creating a folder, because this test needs only the
        // label. Set_Lang then writes the label anew from the state.
        kt::App().Project_Name = long_name;
        kt::App().Project_Dir = kt::App().Projects_Dir / long_name;
        w.Set_Lang();
        const QString shown = w.L_Name_Conf_L2->text();
        // Shortening in the middle keeps the beginning and the end of the name, the parts that
        // tell similar names apart. The result must also fit the label's width in the label's own
        // font.
        QVERIFY(shown != QString::fromStdString(long_name));
        QVERIFY(shown.startsWith("Riverside") && shown.endsWith("Room_B"));
        QVERIFY(w.L_Name_Conf_L2->fontMetrics().horizontalAdvance(shown) <=
                w.L_Name_Conf_L2->width());
        // The full name goes into the tooltip only while the label is shortened. The short name
        // that follows must clear it again, or the old name would still pop up.
        QCOMPARE(w.L_Name_Conf_L2->toolTip(), QString::fromStdString(long_name));
        kt::App().Project_Name = "Short";
        kt::App().Project_Dir = kt::App().Projects_Dir / "Short";
        w.Set_Lang();
        QCOMPARE(w.L_Name_Conf_L2->text(), QString("Short"));
        QCOMPARE(w.L_Name_Conf_L2->toolTip(), QString());
        // App() outlives this window, and this project folder was never created, so the path is
        // taken out of the shared state before the test ends.
        kt::App().Project_Dir.clear();
    }

    void dialogs_draw_their_coloured_texts_in_their_own_colours() {
        // Pixels of the drawn label: some must be close to the label's colour
        // (the main window's grey style must not reach the dialogs).
        auto shows = [](QWidget* label, QColor want) {
            const QImage image = label->grab().toImage();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::abs(c.red() - want.red()) < 40 &&
                        std::abs(c.green() - want.green()) < 40 &&
                        std::abs(c.blue() - want.blue()) < 40) {
                        return true;
                    }
                }
            }
            return false;
        };
        Recording_Messages messages;
        TFTrelvaneFirmWare w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(shows(w.L_Begin, QColor(0x5c, 0x5c, 0x5c))); // the main window keeps its look

        auto* boot = qobject_cast<TFBootTCP*>(w.Windows.Window(Window_Kind::TFBootTCP));
        QVERIFY(boot);
        // A Qt style sheet passes from a window to its child widgets, dialogs included. The main
        // window therefore has to be the parent here; with another parent the colour checks would
        // not exercise that inheritance.
        QCOMPARE(boot->parentWidget(), &w);
        boot->FormShow();
        boot->show();
        QVERIFY(QTest::qWaitForWindowExposed(boot));
        auto set_boxes = [&](const char* a, const char* b, const char* c, const char* d) {
            boot->E_IP1->setText(a);
            boot->E_IP2->setText(b);
            boot->E_IP3->setText(c);
            boot->E_IP4->setText(d);
        };
        set_boxes("127", "0", "0", "1"); // loopback only
        // The label is compared right after this call, so the ping has to be finished when
        // Btn_PingClick returns.
        boot->Btn_PingClick();
        QCOMPARE(boot->LPing->text(), Txt_Q(2312));
        QVERIFY2(shows(boot->LPing, QColor(0, 128, 0)), "Device Found! in green");
        // Green alone could also be found if the label mixed both colours, so the colour of the
        // failure case must be absent as well.
        QVERIFY(!shows(boot->LPing, QColor(255, 0, 0)));
        set_boxes("localhost", "", "", ""); // refused without any lookup
        boot->Btn_PingClick();
        QCOMPARE(boot->LPing->text(), Txt_Q(2314));
        QVERIFY2(shows(boot->LPing, QColor(255, 0, 0)), "the error in red");
        boot->hide();

        auto* about = qobject_cast<TFAbout*>(w.Windows.Window(Window_Kind::TFAbout));
        QVERIFY(about);
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QVERIFY2(shows(about->Label4, QColor(0, 0, 255)), "the site link in blue");
        about->hide();
    }

    void a_language_change_retexts_the_windows_at_once() {
        fs::path lang = app_ / "LANGUAGE";
        // The file translates some of the texts only; the numbers left out must fall back to
        // English. The ¶ signs enclose a value whose outer spaces count: STR9 must arrive as
        // "Nessuna configurazione aperta " with the space at its end and without the signs.
        Write(lang / "Italiano.lng",
              "STR0 = Inizio\nSTR1 = Passo 1\nSTR9 = ¶Nessuna configurazione aperta ¶\n"
              "STR12 = Informazioni\nSTR15 = Nuova Configurazione\n"
              "STR100 = Crea Nuova Configurazione\n"
              "STR600 = Imposta Accesso BACnet\n"
              "STR700 = Importa File EDE BACnet\n"
              "STR2210 = Informazioni su...\nSTR2213 = Versione:\n");
        Recording_Messages messages;
        TFTrelvaneFirmWare w;
        // Both windows are built before the language changes, because a window built later would
        // start in the new language and prove nothing about re-texting.
        QDialog* ede = w.Windows.Window(Window_Kind::TFImportEDEFile);
        QDialog* access = w.Windows.Window(Window_Kind::TFBACnetAccess);
        QVERIFY2(ede && access, "the BACnet windows are registered");
        QCOMPARE(ede->windowTitle(), QStringLiteral("Import BACnet EDE File"));

        TFSoftOptions* opt = w.FSoftOptions();
        // Fills the language slots from the LANGUAGE folder. The labels in L_L count from 0 while
        // LangClick counts from 1, so LangClick(1) picks the language shown in L_L[0].
        opt->FormShow();
        QCOMPARE(opt->L_L[0]->text(), QStringLiteral("Italiano"));
        // The answer has to be in place before LangClick, which asks its question and acts on the
        // reply in the same call.
        messages.Answer(true);
        opt->LangClick(1);
        QCOMPARE(messages.Questions(),
                 QStringList{QStringLiteral(
                     "Do you want to change the Language from English to Italiano?")});

        // The options dialog has not been confirmed at this point. The texts change with the
        // answer to the question, not with OK.
        QCOMPARE(w.L_Begin->text(), QStringLiteral("Inizio"));
        QCOMPARE(w.L_Step[0]->text(), QStringLiteral("Passo 1"));
        QCOMPARE(w.Btn_New->text(), QStringLiteral("Nuova Configurazione"));
        QCOMPARE(w.Btn_Info->toolTip(), QStringLiteral("Informazioni"));
        QCOMPARE(w.L_Name_Conf->text(), QStringLiteral("Nessuna configurazione aperta "));
        QCOMPARE(w.FNew_Project()->windowTitle(), QStringLiteral("Crea Nuova Configurazione"));
        QCOMPARE(access->windowTitle(), QStringLiteral("Imposta Accesso BACnet"));
        // The About window takes the language at its next showing.
        auto* about = qobject_cast<TFAbout*>(w.Windows.Window(Window_Kind::TFAbout));
        QVERIFY(about);
        // FormShow is what fills this window's texts, so calling it stands for the next showing.
        // Label8 has no entry in the language file and therefore stays English.
        about->FormShow();
        QCOMPARE(about->windowTitle(), QStringLiteral("Informazioni su..."));
        QCOMPARE(about->Label3->text(), QStringLiteral("Versione:"));
        QCOMPARE(about->Label8->text(), QStringLiteral("Document Code :"));
        // The EDE import window keeps the language it was created with.
        QCOMPARE(ede->windowTitle(), QStringLiteral("Import BACnet EDE File"));
        // Untranslated texts stay English.
        QCOMPARE(w.Btn_Open->text(), QStringLiteral("Open Configuration"));

        // Cancel: the windows stay in the new language, the setting does not change.
        opt->reject();
        QCOMPARE(QString::fromStdString(kt::App().Language_Name), QStringLiteral("English"));
        QCOMPARE(w.Btn_New->text(), QStringLiteral("Nuova Configurazione"));
    }

    void qt_texts_follow_the_language_at_start_and_on_a_change() {
        // The German button texts come from Qt's own translation file. Without it the expected
        // "Ja" and "Nein" could not appear, so the test is skipped and not failed.
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                               "/qtbase_de.qm")) {
            QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
        }
        const fs::path lang = app_ / "LANGUAGE";
        Write(lang / "Deutsch.lng", "STR0 = Start\n");
        Write(lang / "Svenska.lng", "STR0 = Början\n"); // a language Qt has no texts for
        // No folder named "None" exists, so the window starts without an active configuration and
        // takes just the language from this file.
        Write(Settings(), Trelvan("None", "0", "0", "Deutsch"));
        TFTrelvaneFirmWare w;
        QCOMPARE(w.L_Begin->text(), QStringLiteral("Start"));
        // The expected buttons stand in alphabetical order in both checks, so the affirmative one
        // comes first in German and last in English.
        QCOMPARE(kt::test::Question_Buttons(), (QStringList{"Ja", "Nein"}));

        TFSoftOptions* opt = w.FSoftOptions();
        opt->FormShow();
        QCOMPARE(opt->L_L[1]->text(), QStringLiteral("Svenska"));
        {
            // The recorder answers the question of LangClick and is gone at the end of this scope,
            // before the buttons of a question are examined again.
            Recording_Messages messages;
            messages.Answer(true);
            opt->LangClick(2); // slots count from 1
        }
        QCOMPARE(w.L_Begin->text(), QStringLiteral("Början"));
        // Since Qt has nothing for the new language, the German texts must be taken out again.
        // Left in place, they would still give "Ja" and "Nein" beside Swedish labels.
        QCOMPARE(kt::test::Question_Buttons(), (QStringList{"No", "Yes"}));
    }

    void change_language_retexts_the_listed_windows_in_order() {
        Fake_Log log;
        Windows_With reg;
        for (int i = 4; i < Window_Kind_Count; ++i) {
            const auto kind = static_cast<Window_Kind>(i);
            reg.Set(kind, Fake_Entry(kind, log));
        }
        TFTrelvaneFirmWare w(reg.List());
        // Windows are built when first needed; a window not built yet has nothing
        // to re-text, so build them all first.
        for (const Window_Entry& e : reg.List()) {
            w.Windows.Window(e.Kind);
        }
        w.Change_Language();
        const std::vector<Window_Kind> expected = {
            Window_Kind::TFBootTCP,
            Window_Kind::TFParGen,
            Window_Kind::TFBACnetAccess,
            Window_Kind::TFModbus_Master_Set_Access,
            Window_Kind::TFModbus_TCP_Master_Set_Access,
            Window_Kind::TFCAN_Receive_Frames,
            Window_Kind::TFCAN_Send_Frames,
            Window_Kind::TFCAN_Receive_Info,
            Window_Kind::TFCAN_Send_Info,
            Window_Kind::TFSet_SDO_Server_Access,
            Window_Kind::TFSet_SDO_Client_Access,
            Window_Kind::TFSet_PDO_Access,
            Window_Kind::TFDeviceNet_Master_Network,
            Window_Kind::TFDeviceNet_Master_Define_Offset,
            Window_Kind::TFReceiveNMEA,
            Window_Kind::TFTransmitNMEA,
            Window_Kind::TFReceiveJ1939,
            Window_Kind::TFTransmitJ1939,
            Window_Kind::TFSNMP_Trap_Access,
            Window_Kind::TFDMXDefVal,
        };
        // The comparison fixes both the order and which windows take part. TFKNXAccess, for
        // example, is built above but is not expected here.
        QCOMPARE(log.Set_Lang, expected);
    }

    void windows_are_built_when_first_needed_in_the_current_language() {
        fs::path lang = app_ / "LANGUAGE";
        Write(lang / "Italiano.lng", "STR400 = Imposta Comunicazione\n");
        Fake_Log log;
        Windows_With reg;
        std::vector<Window_Kind> built;
        for (int i = 4; i < Window_Kind_Count; ++i) {
            const auto kind = static_cast<Window_Kind>(i);
            Window_Entry e = Fake_Entry(kind, log);
            e.Create = [kind, &built](QWidget* parent) -> QDialog* {
                built.push_back(kind);
                return new QDialog(parent);
            };
            reg.Set(kind, std::move(e));
        }
        // TFParGen gets its real entry back, because its translated title is read below and a bare
        // dialog has none. The next line makes sure that index 4 of the list really is that
        // window.
        reg.Set(Window_Kind::TFParGen, Program_Windows()[4]);
        QCOMPARE(reg.List()[4].Kind, Window_Kind::TFParGen);
        TFTrelvaneFirmWare w(reg.List());
        // The start builds no window besides the main window.
        QVERIFY(built.empty());
        for (int i = 0; i < Window_Kind_Count; ++i) {
            // Existing only looks a window up and gives null if it has not been built, whereas
            // Window would build it and spoil the check.
            QVERIFY2(!w.Windows.Existing(static_cast<Window_Kind>(i)),
                     Window_Kind_Name(static_cast<Window_Kind>(i)));
        }

        // A change of language re-texts what exists and builds nothing.
        kt::App().Language_Name = "Italiano";
        kt::Load_Language(kt::App().Language_Dir, kt::App().Language_Name);
        w.Change_Language();
        QVERIFY(built.empty() && log.Set_Lang.empty());

        // A window built afterwards shows the language in force.
        QDialog* par_gen = w.Windows.Window(Window_Kind::TFParGen);
        QVERIFY(par_gen);
        QCOMPARE(par_gen->windowTitle(), QStringLiteral("Imposta Comunicazione"));
        // A second request gives the same pointer, so a window is built once and kept.
        QCOMPARE(w.Windows.Window(Window_Kind::TFParGen), par_gen);
        w.Windows.Window(Window_Kind::TFDMXDefVal);
        // TFParGen is missing from this list although it was built, since its real entry does not
        // write to `built`.
        QCOMPARE(built, std::vector<Window_Kind>{Window_Kind::TFDMXDefVal});
    }

    void the_program_list_creates_its_windows_in_order() {
        const Window_List& list = Program_Windows();
        // Each kind must be greater than the one before it, so the check rules out duplicates as
        // well as a wrong order.
        for (std::size_t i = 1; i < list.size(); ++i) {
            QVERIFY2(static_cast<int>(list[i - 1].Kind) < static_cast<int>(list[i].Kind),
                     Window_Kind_Name(list[i].Kind));
        }
        TFTrelvaneFirmWare w;
        for (const Window_Entry& e : list) {
            QDialog* d = w.Windows.Window(e.Kind);
            QVERIFY2(d, Window_Kind_Name(e.Kind));
        }
        QCOMPARE(w.Windows.Window(Window_Kind::TFModbus_TCP_Master_Set_Access)->objectName(),
                 QStringLiteral("TFModbus_TCP_Master_Set_Access"));
        // The options window reaches the other windows through this callback, which has to be set
        // by the time FSoftOptions() hands the window out.
        QVERIFY(w.FSoftOptions() && w.FSoftOptions()->Change_Language);
    }

    void a_hidden_step_fits_its_caption_when_first_shown() {
        // The same long caption on a shown step and on a hidden one.
        const std::string caption = "Una didascalia molto lunga per il passo";
        // Text 15 is the caption of Btn_New, which is shown, and text 39 that of Btn_KNX_Access,
        // which this model hides. Given the same words and the same button size, both must end up
        // with the same font and wrapping.
        Write(app_ / "LANGUAGE" / "Italiano.lng",
              "STR15 = " + caption + "\nSTR39 = " + caption + "\n");
        TFTrelvaneFirmWare w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        kt::App().Language_Name = "Italiano";
        kt::Load_Language(kt::App().Language_Dir, kt::App().Language_Name);
        w.Change_Language();
        QCOMPARE(w.Btn_KNX_Access->text(), QString::fromStdString(caption));
        // Finds the menu entry that belongs to the hidden button. Its action must carry the new
        // caption too, so a change of language has to reach both halves of the pair.
        const auto entry = std::find_if(
            w.Other_Model_Steps.begin(), w.Other_Model_Steps.end(),
            [&w](const auto& step) { return step.second == w.Btn_KNX_Access; });
        QVERIFY(entry != w.Other_Model_Steps.end());
        QCOMPARE(entry->first->text(), QString::fromStdString(caption));
        QVERIFY2(w.Btn_New->property("kt_wrap").toBool(), "the shown step takes two lines");

        // The fitting of a hidden button is checked after its first showing. Comparing with
        // Btn_New avoids a fixed font size, which would depend on the fonts installed.
        w.Btn_KNX_Access->show();
        QCOMPARE(w.Btn_KNX_Access->property("kt_wrap"), w.Btn_New->property("kt_wrap"));
        QCOMPARE(w.Btn_KNX_Access->font(), w.Btn_New->font());
    }

    void other_models_menu_opens_the_hidden_steps() {
        Recording_Messages messages;
        Fake_Log log;
        Windows_With reg;
        reg.Set(Window_Kind::TFKNXAccess, Fake_Entry(Window_Kind::TFKNXAccess, log));
        {
            // The first window finds no settings file and so has no active configuration. It must
            // be gone before the second one is constructed below, which reads the settings written
            // in between.
            TFTrelvaneFirmWare w(reg.List());
            QCOMPARE(w.Menu_Other_Models->title(), QStringLiteral("Other models"));
            QCOMPARE(w.Other_Model_Steps.front().first->text(),
                     QStringLiteral("Set Modbus Master Access"));
            bool has_shortcut = false;
            for (QAction* a : w.actions()) {
                has_shortcut |= a->shortcut() == QKeySequence(QStringLiteral("Ctrl+Shift+M"));
            }
            QVERIFY(has_shortcut);
            // Without an active configuration: the same check as the steps.
            for (const auto& [action, button] : w.Other_Model_Steps) {
                if (button == w.Btn_KNX_Access) {
                    action->trigger();
                }
            }
            QCOMPARE(messages.Errors(), QStringList{Txt_Q(18)});
            QVERIFY(log.Shown.empty());
        }
        fs::create_directories(Projects() / "P");
        Write(Settings(), Trelvan("P"));
        // Drops the error from the first half, so the check for no messages below covers the
        // second window only.
        messages.Clear();
        TFTrelvaneFirmWare w(reg.List());
        for (const auto& [action, button] : w.Other_Model_Steps) {
            QCOMPARE(action->text().isEmpty(), false);
            if (button == w.Btn_KNX_Access) {
                action->trigger();
            }
        }
        QVERIFY(messages.Messages.empty());
        QCOMPARE(log.Shown.size(), std::size_t(1));
        QCOMPARE(log.Shown[0].first, Window_Kind::TFKNXAccess);
    }

    void other_models_menu_reaches_every_table_window() {
        Recording_Messages messages;
        Fake_Log log;
        Windows_With reg;
        using K = Window_Kind;
        // Listed in the order of the menu entries, because the order of showing is compared with
        // this list further down.
        const std::vector<K> kinds{
            K::TFModbus_Master_Set_Access, K::TFModbus_TCP_Master_Set_Access, K::TFReceiveCAN,
            K::TFTransmitCAN,  K::TFSet_SDO_Server_Access, K::TFSet_SDO_Client_Access,
            K::TFSet_PDO_Access, K::TFDeviceNet_Master_Network,
            K::TFDeviceNet_Master_Define_Offset, K::TFReceiveNMEA, K::TFTransmitNMEA,
            K::TFReceiveJ1939, K::TFTransmitJ1939, K::TFKNXAccess, K::TFSNMP_Trap_Access,
            K::TFDMXDefVal};
        for (const K kind : kinds) {
            reg.Set(kind, Fake_Entry(kind, log));
        }
        reg.Set(K::TFProfinetFileName, Fake_Entry(K::TFProfinetFileName, log));
        // The description-file steps ask for their file; the stand-in cancels.
        std::vector<QString> asked;
        const Save_Chooser previous = Choose_Save_File();
        Choose_Save_File() = [&asked](QWidget*, const Save_Request& r) {
            asked.push_back(r.Filter);
            return QString();
        };
        fs::create_directories(Projects() / "P");
        // The GSD step needs this file: without it the step ends with an error and never asks for
        // a file name, as the test of the hidden buttons shows. An empty root element is enough to
        // get as far as the question.
        Write(Projects() / "P" / "ParGen.xml", "<Par_Gen/>");
        Write(Settings(), Trelvan("P"));
        TFTrelvaneFirmWare w(reg.List());
        for (const auto& [action, button] : w.Other_Model_Steps) {
            action->trigger();
        }
        Choose_Save_File() = previous;
        fs::remove(Projects() / "P" / "ParGen.xml");
        // The sixteen table windows and the PROFINET name, each once, in the
        // order of the menu.
        std::vector<K> shown;
        for (const auto& [kind, bank_type] : log.Shown) {
            shown.push_back(kind);
        }
        std::vector<K> expected = kinds;
        // The PROFINET entry stands in the menu just before TFSNMP_Trap_Access but is no table
        // window, so it is inserted into a copy and `kinds` stays usable for the last loop.
        expected.insert(std::find(expected.begin(), expected.end(), K::TFSNMP_Trap_Access),
                        K::TFProfinetFileName);
        QCOMPARE(shown, expected);
        QCOMPARE(asked, (std::vector<QString>{QStringLiteral("Electronic Data Sheet (*.eds)"),
                                              QStringLiteral("Generic Station Description (*.gsd)"),
                                              QStringLiteral("Management Information Base (*.mib)")}));
        QVERIFY(messages.Texts(Message_Kind::Error).isEmpty());
        // And the program's own list builds every one of them.
        Windows_With real;
        for (const K kind : kinds) {
            bool listed = false;
            for (const Window_Entry& e : real.List()) {
                listed |= e.Kind == kind;
            }
            QVERIFY2(listed, Window_Kind_Name(kind));
        }
    }

    void steps_dispatch_to_their_windows() {
        Recording_Messages messages;
        Fake_Log log;
        Windows_With reg;
        reg.Set(Window_Kind::TFParGen, Fake_Entry(Window_Kind::TFParGen, log));
        reg.Set(Window_Kind::TFKNXAccess, Fake_Entry(Window_Kind::TFKNXAccess, log));
        // Removing the two entries makes them windows that the list does not know. Their steps
        // must then end in an information message instead of a null window.
        reg.Remove(Window_Kind::TFSNMP_Trap_Access);
        reg.Remove(Window_Kind::TFProfinetFileName);
        fs::create_directories(Projects() / "P");
        Write(Settings(), Trelvan("P"));
        TFTrelvaneFirmWare w(reg.List());
        w.Btn_Click(w.Btn_Prm_Gen);
        w.Btn_Click(w.Btn_KNX_Access);
        w.Btn_Click(w.Btn_CAN_Rec_Info); // nothing at all
        QCOMPARE(log.Shown.size(), std::size_t(2));
        QCOMPARE(log.Shown[0].first, Window_Kind::TFParGen);
        QCOMPARE(log.Shown[1].first, Window_Kind::TFKNXAccess);
        QVERIFY(messages.Messages.empty());
        // A window that is not built says so and nothing breaks.
        w.Btn_Click(w.Btn_SNMP_Trap);
        w.Btn_Click(w.Btn_PROFINET_XML);
        // One message for each of the two clicks. The first must name the missing window by its
        // title, so the user can tell which step is not available.
        QCOMPARE(messages.Texts(Message_Kind::Information).size(), 2);
        QVERIFY(messages.Texts(Message_Kind::Information)[0].contains(
            QStringLiteral("Set SNMP Trap Access")));
    }

    void description_file_steps_run_from_their_hidden_buttons() {
        Recording_Messages messages;
        std::vector<Save_Request> asked;
        const Save_Chooser previous = Choose_Save_File();
        Choose_Save_File() = [&asked](QWidget*, const Save_Request& r) {
            asked.push_back(r);
            return QString(); // cancelled
        };
        fs::create_directories(Projects() / "P");
        Write(Settings(), Trelvan("P"));
        // The program starts on 5 March; its PROFINET window is first built on the 6th.
        auto day = std::make_shared<int>(5);
        const auto previous_today = TFProfinetFileName::Today();
        TFProfinetFileName::Today() = [day] { return QDate(2026, 3, (*day)++); };
        TFTrelvaneFirmWare w;
        w.Btn_Click(w.Btn_SNMP_MIB);
        w.Btn_Click(w.Btn_CANopen_EDS);
        // This step stops with text 2404 before it asks for a file name, while the two steps
        // before it do ask without ParGen.xml. Hence three questions in all, counting the PROFINET
        // step, and a single error.
        w.Btn_Click(w.Btn_PROFIBUS_GSD); // no ParGen.xml yet
        auto* names =
            qobject_cast<TFProfinetFileName*>(w.Windows.Window(Window_Kind::TFProfinetFileName));
        QVERIFY(names);
        // Put back once the name window exists, since from here on its date is fixed.
        TFProfinetFileName::Today() = previous_today;
        QCOMPARE(names->L_XML_Fix2->text(), QStringLiteral("-20260305.xml"));
        When_Modal(names, [names] {
            names->E_XML_User->setText(QStringLiteral("Gateway"));
            names->Btn_OK->click();
        });
        w.Btn_Click(w.Btn_PROFINET_XML);
        Choose_Save_File() = previous;

        QCOMPARE(asked.size(), std::size_t(3));
        QCOMPARE(asked[0].Filter, QStringLiteral("Management Information Base (*.mib)"));
        QCOMPARE(asked[1].Filter, QStringLiteral("Electronic Data Sheet (*.eds)"));
        // The name put together in the first dialog is what the save dialog proposes, with the
        // user's "Gateway" between the fixed beginning and the date.
        QCOMPARE(asked[2].Proposed_Name, QString::fromStdString(names->Name_File_XML));
        QVERIFY(asked[2].Proposed_Name.startsWith(QStringLiteral("GSDML-V2.25-Norlek-_Gateway-")));
        // All three steps start the file dialog in the folder of the active configuration.
        for (const Save_Request& r : asked) {
            QCOMPARE(r.Start_Dir, From_Path(Projects() / "P"));
        }
        QCOMPARE(messages.Errors(), QStringList{Txt_Q(2404)});
    }

    void update_device_compiles_and_checks_the_bank_type() {
        Recording_Messages messages;
        Fake_Log log;
        Windows_With reg;
        reg.Set(Window_Kind::TFBootTCP, Fake_Entry(Window_Kind::TFBootTCP, log));
        const fs::path p = Projects() / "P";
        fs::create_directories(p / "bin");
        Write(Settings(), Trelvan("P"));
        TFTrelvaneFirmWare w(reg.List());

        struct Case {
            std::string Type;
            bool Opens;
        };
        // Types 1 and 0 lead on to the update window. Type 5 compiles as well but then stops with
        // text 44. The accepted 0 comes last, so its ParGen.xml stays in place for the checks
        // after the loop.
        for (const Case& c : {Case{"1", true}, Case{"5", false}, Case{"0", true}}) {
            messages.Clear();
            log.Shown.clear();
            // Removed in each round, so that finding bank1.bin afterwards proves that this click
            // wrote it.
            fs::remove(p / "bin" / "bank1.bin");
            Write(p / "ParGen.xml",
                  "<Par_Gen><BACnet_Master_Type>" + c.Type + "</BACnet_Master_Type></Par_Gen>");
            Write(p / "BACnet_Master_Access.xml",
                  "<BACnet_Master_Access><BACnet_Read/><BACnet_Write/></BACnet_Master_Access>");
            w.Btn_Click(w.Btn_CreateBin);
            // The images are written whatever the bank type.
            QVERIFY(fs::exists(p / "bin" / "bank1.bin"));
            QVERIFY(fs::exists(p / "bin" / "bank2.bin"));
            if (c.Opens) {
                QVERIFY(messages.Messages.empty());
                QCOMPARE(log.Shown.size(), std::size_t(1));
                // The bank type from ParGen.xml is passed on as a number in the show arguments:
                // "1" arrives as 1.
                QCOMPARE(log.Shown[0].second, std::stoi(c.Type));
            } else {
                QCOMPARE(messages.Errors(), QStringList{Txt_Q(44)});
                QVERIFY(log.Shown.empty());
            }
        }

        // While another writer holds the configuration, nothing is compiled:
        // the button waits its few seconds, then says the folder is in use.
        messages.Clear();
        log.Shown.clear();
        fs::remove(p / "bin" / "bank1.bin");
        fs::remove(p / "bin" / "bank2.bin");
        {
            std::string message;
            // Takes the configuration's lock as another writer would. It is held until the end of
            // this scope, so the click has to run into it.
            auto held = kt::Configuration_Lock::Take(p, message);
            QVERIFY(held.has_value());
            w.Btn_Click(w.Btn_CreateBin);
            std::string in_use = kt::Txt(kt::Text_Configuration_In_Use);
            // Builds the expected message from the text table by putting the project folder in
            // place of %1.
            kt::Replace_Arg(in_use, "%1", p.string());
            QCOMPARE(messages.Errors(), QStringList{QString::fromStdString(in_use)});
            // Both images were deleted before the lock was taken, so either file would mean that
            // the click compiled in spite of it.
            QVERIFY(!fs::exists(p / "bin" / "bank1.bin"));
            QVERIFY(!fs::exists(p / "bin" / "bank2.bin"));
            QVERIFY(log.Shown.empty());
        }
        // Once it is given up, the same click compiles.
        messages.Clear();
        w.Btn_Click(w.Btn_CreateBin);
        QVERIFY(messages.Messages.empty());
        QVERIFY(fs::exists(p / "bin" / "bank1.bin"));
        QCOMPARE(log.Shown.size(), std::size_t(1));

        // A configuration that cannot be compiled shows why and opens nothing.
        messages.Clear();
        log.Shown.clear();
        // The second tag is never closed, so the file cannot be parsed. The click must report
        // exactly one error and must not go on to the update window.
        Write(p / "BACnet_Master_Access.xml", "<BACnet_Master_Access><oops");
        w.Btn_Click(w.Btn_CreateBin);
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(log.Shown.empty());
    }

    void version_check_timer() {
        // No project, but both the internet connection and the update check switched on. With both
        // off, as in the first test, the timer does not run.
        Write(Settings(), Trelvan("", "1", "1"));
        TFTrelvaneFirmWare w;
        QVERIFY(w.Timer_Update->isActive());
        QCOMPARE(w.Timer_Update->interval(), TFTrelvaneFirmWare::First_Check_Ms);

        bool newer = true;
        int asked = 0;
        // Takes the place of the real version query, so no network is needed. It counts the calls
        // and answers with whatever `newer` holds at that moment.
        w.Check_Version = [&] {
            ++asked;
            return newer;
        };
        // Called directly instead of waiting for the interval. The first check also moves the
        // timer from its start interval to the regular one and leaves it running.
        w.Timer_UpdateTimer();
        QCOMPARE(asked, 1);
        QVERIFY(w.LL_Update->isVisibleTo(&w));
        QVERIFY(w.LL_Update->text().contains(Txt_Q(19)));
        // The link holds its whole text (294 pixels on one line are not
        // enough) and stops before the picture buttons.
        QVERIFY(w.LL_Update->geometry().right() < w.Btn_Info->x());
        QVERIFY(w.LL_Update->wordWrap());
        // heightForWidth gives the height that the wrapped text needs at the present width; a
        // lower label would cut off its last line.
        QVERIFY(w.LL_Update->height() >= w.LL_Update->heightForWidth(w.LL_Update->width()));
        QVERIFY(w.LL_Update->text().contains(QStringLiteral("download.asp#DV30418")));
        QCOMPARE(w.Timer_Update->interval(), TFTrelvaneFirmWare::Next_Check_Ms);
        QVERIFY(w.Timer_Update->isActive());

        newer = false;
        // A check that finds nothing newer takes the link away again but keeps the timer going.
        w.Timer_UpdateTimer();
        QVERIFY(!w.LL_Update->isVisibleTo(&w));
        QVERIFY(w.Timer_Update->isActive());

        // Due while the update window waits for the updater: asked again shortly
        // after, never inside that wait.
        {
            const Busy_Wait_Scope busy;
            // While the scope object lives, the check is put off: the counter stays at 2 and the
            // timer is set to the short retry interval. The next call outside the scope asks
            // again, which makes 3, and returns to the regular interval.
            w.Timer_UpdateTimer();
        }
        QCOMPARE(asked, 2);
        QVERIFY(w.Timer_Update->isActive());
        QCOMPARE(w.Timer_Update->interval(), TFTrelvaneFirmWare::Busy_Retry_Ms);
        w.Timer_UpdateTimer();
        QCOMPARE(asked, 3);
        QCOMPARE(w.Timer_Update->interval(), TFTrelvaneFirmWare::Next_Check_Ms);

        // Options OK with the internet connection unticked stops the timer and
        // writes the choices, CB_Update staying ticked.
        When_Modal(w.FSoftOptions(), [&w] {
            TFSoftOptions* o = w.FSoftOptions();
            QVERIFY(o->CB_Update->isChecked());
            QVERIFY(o->Btn_Check_Update->isEnabled());
            o->CB_En_Con->setChecked(false);
            // The update box is greyed out but keeps its tick, so the choice is not lost while the
            // connection is off.
            QVERIFY(!o->CB_Update->isEnabled());
            QVERIFY(o->CB_Update->isChecked());
            QVERIFY(!o->Btn_Check_Update->isEnabled());
            o->Btn_OK->click();
        });
        w.Btn_Click(w.Btn_Opz);
        QVERIFY(!w.Timer_Update->isActive());
        // Read without closing the main window, so OK itself has to write the file. Leaves 0 to 2
        // are project, address and language; 3 is enable_internet and 4 is enable_update.
        const auto leaves = Settings_Leaves(Settings());
        QCOMPARE(leaves.at(3), (std::pair<std::string, std::string>{"enable_internet", "0"}));
        QCOMPARE(leaves.at(4), (std::pair<std::string, std::string>{"enable_update", "1"}));

        // Ticking it again re-arms the timer with the interval it last had.
        When_Modal(w.FSoftOptions(), [&w] {
            w.FSoftOptions()->CB_En_Con->setChecked(true);
            w.FSoftOptions()->Btn_OK->click();
        });
        w.Btn_Click(w.Btn_Opz);
        QVERIFY(w.Timer_Update->isActive());
        QCOMPARE(w.Timer_Update->interval(), TFTrelvaneFirmWare::Next_Check_Ms);
    }

    void links_open_the_makers_pages() {
        TFTrelvaneFirmWare w;
        // The address underlines itself while the pointer is over it.
        QVERIFY(!w.L_Norlek->font().underline());
        // The three points are the local, scene and global positions. The events are sent directly
        // because the window is not shown and no real pointer can enter the label.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(w.L_Norlek, &enter);
        QVERIFY(w.L_Norlek->font().underline());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w.L_Norlek, &leave);
        QVERIFY(!w.L_Norlek->font().underline());
        QTest::mouseClick(w.L_Norlek, Qt::LeftButton);
        w.LL_UpdateLinkClick(QStringLiteral("http://127.0.0.1/Home/download/download.asp#DV30418"));
        // Both addresses went to the opener set in init, in the order of the clicks. The checks
        // look at their ends only, so the host is left open.
        QCOMPARE(links_.size(), std::size_t(2));
        QVERIFY(links_[0].endsWith(QStringLiteral("/HOME/default.asp?frompg=KT30418")));
        QVERIFY(links_[1].endsWith(QStringLiteral("#DV30418")));
    }

    void the_example_is_installed_on_the_first_start_only() {
        const QString examples = QStringLiteral(KT_TEST_FIXTURES "/../../examples");
        // Runs before any main window is constructed, because a start creates PROJECTS and the
        // installation counts as a first start no longer once that folder is there.
        QVERIFY(Install_Example_On_First_Start(examples));
        const fs::path ex = Projects() / Example_Configuration_Name;
        QVERIFY(fs::is_directory(ex / "bin"));
        for (const char* f :
             {"ParGen.xml", "BACnet_Master_Access.xml", "Riverside_Office_EDE.csv"}) {
            QVERIFY2(fs::is_regular_file(ex / f), f);
        }
        // The installed file must be a byte for byte copy. That it exists was checked above, so
        // two empty strings cannot match here by accident.
        QCOMPARE(Read(ex / "ParGen.xml"),
                 Read(To_Path(examples) / Example_Configuration_Name / "ParGen.xml"));

        // Never made active on its own; a later start leaves PROJECTS alone.
        {
            TFTrelvaneFirmWare w;
            QVERIFY(!kt::App().Configuration_Active());
            w.close();
        }
        // Opened, it compiles as a BACnet/IP configuration and goes on to the
        // update window.
        {
            Recording_Messages messages;
            Fake_Log log;
            Windows_With reg;
            reg.Set(Window_Kind::TFBootTCP, Fake_Entry(Window_Kind::TFBootTCP, log));
            // Replaces the settings written by the previous close() and names the example as the
            // last project. The window constructed next restores it, just as for a configuration
            // opened in an earlier run.
            Write(Settings(), Trelvan(Example_Configuration_Name));
            TFTrelvaneFirmWare w(reg.List());
            QVERIFY(kt::App().Configuration_Active());
            w.Btn_Click(w.Btn_CreateBin);
            QVERIFY(messages.Messages.empty());
            QCOMPARE(log.Shown.size(), std::size_t(1));
            // The example's bank type reaches the update window as 0.
            QCOMPARE(log.Shown[0].second, 0);
            QVERIFY(fs::file_size(ex / "bin" / "bank2.bin") > 0);
        }
        // Deletes the example but leaves PROJECTS. The next call must return false and install
        // nothing, so an example that the user has deleted does not come back.
        fs::remove_all(ex);
        QVERIFY(!Install_Example_On_First_Start(examples));
        QVERIFY(!fs::exists(ex));
    }
};

// Creates the application object and runs the test slots. The moc file has to be included after it
// because the Q_OBJECT class is defined in this source file and not in a header; without it the
// class would have no meta-object code to link.
QTEST_MAIN(Main_Window_Test)
#include "main_window_test.moc"

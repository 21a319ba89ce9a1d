// The options dialog and the About window offscreen.

#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "options/about.h"
#include "options/links.h"
#include "options/soft_options.h"
#include "shell/app_state.h"
#include "texts/text_table.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace kt::ui;
namespace fs = std::filesystem;

namespace {

// Makes the parent folders first, so a test can name a file in a folder that doesn't exist yet.
// Binary mode keeps each "\n" as one byte on every platform. An empty text still creates the file,
// which is enough for a language to be listed.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Fills the whole picture with one colour, so a test can tell which flag file a slot shows by
// reading a single pixel. QVERIFY marks the test as failed when saving fails, but returns from
// this function only.
void Write_Flag(const fs::path& p, QColor colour) {
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(colour);
    QVERIFY(img.save(From_Path(p), "BMP"));
}

// Collects the texts in slot order, so one comparison checks both the names and their places.
// isVisibleTo(&o) asks whether a label would show if the dialog did. The tests here never show the
// options dialog, so isVisible() would be false for every label.
QStringList Visible_Names(const TFSoftOptions& o) {
    QStringList out;
    for (QLabel* l : o.L_L) {
        if (l->isVisibleTo(&o)) {
            out << l->text();
        }
    }
    return out;
}

} // namespace

// Each test builds its own dialog over the state shared through kt::App() and kt::Texts(). The
// usual order is to write files or set fields of the state, then call FormShow(), which stands in
// for showing the dialog and takes up the folder and the settings. Then come the clicks, and
// Btn_OKClick() where the test checks what is stored back.
class Soft_Options_Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // The language folder inside the temporary folder, read from the state by init(). Tests must
    // fill it before FormShow(), and a later FormShow() picks up what changed since.
    fs::path lang_;

private slots:
    // Qt Test runs this before each test function. The state is reset before the folders are set,
    // because assigning a fresh App_State afterwards would drop them again. The texts are reloaded
    // because one test replaces some of them with Italian ones. Replacing dir_ deletes the
    // previous test's folder.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        kt::App() = kt::App_State{};
        kt::Set_Folders(kt::App(), To_Path(dir_->path()));
        kt::Create_Folders(kt::App());
        lang_ = kt::App().Language_Dir;
        kt::Texts().Load_Default_Texts();
    }

    void controls_stand_at_their_places() {
        TFSoftOptions o;
        QCOMPARE(o.size(), QSize(509, 373));
        struct Place {
            QWidget* Control;
            QPoint Expected;
        };
        // Positions are relative to each control's parent, so controls on different pages may
        // share one, as CB_En_Con and CB_Soft_Set_Jump_Table do at 12, 16. The slots fill the left
        // column first, then the right, in rows 54 pixels apart, and each name stands 16 pixels
        // below the top of its picture.
        const Place places[] = {
            {o.Btn_OK, {16, 6}},
            {o.Btn_Cancel, {134, 6}},
            {o.L_Sel_Lang, {12, 11}},
            {o.I_L[0], {24, 40}},
            {o.I_L[1], {26, 94}},
            {o.I_L[2], {24, 148}},
            {o.I_L[3], {254, 40}},
            {o.I_L[4], {254, 94}},
            {o.I_L[5], {254, 148}},
            {o.L_L[0], {80, 56}},
            {o.L_L[1], {80, 110}},
            {o.L_L[2], {80, 164}},
            {o.L_L[3], {310, 56}},
            {o.L_L[4], {310, 110}},
            {o.L_L[5], {310, 164}},
            {o.Btn_Prev, {12, 204}},
            {o.Btn_Next, {379, 205}},
            {o.L_Page_Lang, {220, 212}},
            {o.CB_En_Con, {12, 16}},
            {o.CB_Update, {36, 47}},
            {o.LL_Check_Update, {40, 120}},
            {o.CB_Soft_Set_Jump_Table, {12, 16}},
            {o.CB_DoubleClick_Auto_Size, {12, 39}},
        };
        // QVERIFY2 passes the object name along, so a failure says which control of the table is
        // out of place.
        for (const Place& p : places) {
            QVERIFY2(p.Control->pos() == p.Expected, qPrintable(p.Control->objectName()));
        }
        QCOMPARE(o.Btn_Check_Update->geometry(), QRect(36, 78, 204, 28));
        for (QLabel* pic : o.I_L) {
            QCOMPARE(pic->size(), QSize(48, 48));
        }
    }

    // Seven files are one more than the six slots of a page, the smallest number that needs a
    // second page. The expected order is alphabetical, with Polski alone on page 2. A button that
    // leads nowhere is hidden: Previous on the first page, Next on the last.
    void seven_languages_make_two_pages() {
        for (const char* n :
             {"Deutsch", "English", "Espanol", "Francais", "Italiano", "Nederlands", "Polski"}) {
            Write(lang_ / (std::string(n) + ".lng"), "STR0 = x\n");
        }
        TFSoftOptions o;
        o.FormShow();
        QCOMPARE(o.PC_Options->currentWidget(), o.TS_Language);
        QCOMPARE(Visible_Names(o), (QStringList{"Deutsch", "English", "Espanol", "Francais",
                                                "Italiano", "Nederlands"}));
        QVERIFY(!o.Btn_Prev->isVisibleTo(&o));
        QVERIFY(o.Btn_Next->isVisibleTo(&o));
        QCOMPARE(o.L_Page_Lang->text(), QStringLiteral("Page 1 / 2"));
        QCOMPARE(o.L_Sel_Lang->text(), QStringLiteral("Selected Language : English"));

        o.Btn_Next->click();
        QCOMPARE(Visible_Names(o), QStringList{"Polski"});
        QVERIFY(o.Btn_Prev->isVisibleTo(&o));
        QVERIFY(!o.Btn_Next->isVisibleTo(&o));
        QCOMPARE(o.L_Page_Lang->text(), QStringLiteral("Page 2 / 2"));
        // The handler is called directly although the button is hidden, to prove that it keeps to
        // the last page by itself.
        o.Btn_NextClick(true); // no page 3
        QCOMPARE(o.Show_Page, 2);

        // Slot 1 of page 2 is the seventh language.
        Recording_Messages messages;
        // LangClick counts slots from 1, while L_L and I_L count from 0. On page 2, slot 1 stands
        // for entry (2 - 1) * 6 + 1 = 7, and slot 2 would be entry 8 of 7, so the next call must
        // not add a question.
        o.LangClick(1);
        QCOMPARE(messages.Questions(),
                 QStringList{"Do you want to change the Language from English to Polski?"});
        QCOMPARE(o.Language_In_Use, std::string("English")); // answered No
        o.LangClick(2);                                      // an empty slot asks nothing
        QCOMPARE(messages.Questions().size(), 1);

        o.Btn_Prev->click();
        QCOMPARE(o.L_Page_Lang->text(), QStringLiteral("Page 1 / 2"));
    }

    // Covers the two limits of the paging. Exactly six files fill one page, so neither button
    // appears but the page text still does. With no usable file the slots, the buttons and the
    // page text all disappear.
    void six_languages_one_page_and_none_no_slot() {
        for (int i = 1; i <= 6; ++i) {
            Write(lang_ / ("L" + std::to_string(i) + ".lng"), "");
        }
        TFSoftOptions o;
        o.FormShow();
        QCOMPARE(Visible_Names(o).size(), 6);
        QVERIFY(!o.Btn_Prev->isVisibleTo(&o));
        QVERIFY(!o.Btn_Next->isVisibleTo(&o));
        QCOMPARE(o.L_Page_Lang->text(), QStringLiteral("Page 1 / 1"));

        // Read-only files and folders are not offered; without a language file
        // there is no slot and no page button.
        for (int i = 1; i <= 6; ++i) {
            fs::permissions(lang_ / ("L" + std::to_string(i) + ".lng"), fs::perms::owner_write,
                            fs::perm_options::remove);
        }
        // By now the six files are read-only, so this folder is the one entry left that could be
        // offered. Its name ends in .lng, which shows that the suffix alone isn't enough.
        fs::create_directory(lang_ / "Folder.lng");
        o.FormShow();
        QVERIFY(Visible_Names(o).isEmpty());
        for (QLabel* pic : o.I_L) {
            QVERIFY(!pic->isVisibleTo(&o));
        }
        QVERIFY(!o.Btn_Prev->isVisibleTo(&o));
        QVERIFY(!o.Btn_Next->isVisibleTo(&o));
        QVERIFY(!o.L_Page_Lang->isVisibleTo(&o));
        Recording_Messages messages;
        o.LangClick(1);
        QVERIFY(messages.Messages.empty());
    }

    // The picture of a slot is the language's own .bmp, else DefaultFlag.bmp, else hidden with the
    // name still shown. English sorts before Italiano, so it takes slot 0 and has no flag of its
    // own.
    void flags_fall_back_to_the_default_then_to_the_name_alone() {
        Write(lang_ / "English.lng", "");
        Write(lang_ / "Italiano.lng", "");
        Write_Flag(lang_ / "Italiano.bmp", Qt::green);
        TFSoftOptions o;
        o.FormShow();
        QVERIFY(o.I_L[1]->isVisibleTo(&o));  // Italiano.bmp
        QVERIFY(!o.I_L[0]->isVisibleTo(&o)); // no flag, no default
        QCOMPARE(o.L_L[0]->text(), QStringLiteral("English"));
        QVERIFY(o.L_L[0]->isVisibleTo(&o));
        // Added only after the first showing, so the second FormShow() has to look for the flags
        // again. English then turns grey, while Italiano keeps its own green.
        Write_Flag(lang_ / "DefaultFlag.bmp", Qt::gray);
        o.FormShow();
        QVERIFY(o.I_L[0]->isVisibleTo(&o));
        QCOMPARE(o.I_L[0]->pixmap().toImage().pixelColor(2, 2), QColor(Qt::gray));
        QCOMPARE(o.I_L[1]->pixmap().toImage().pixelColor(2, 2), QColor(Qt::green));
    }

    void picking_a_language_loads_it_and_ok_stores_it() {
        Write(lang_ / "English.lng", "");
        // The ¶ signs enclose texts whose spaces at the ends count. The label must read "Lingua
        // selezionata : " followed directly by the name, with no ¶ shown.
        Write(lang_ / "Italiano.lng", "STR300 = Opzioni Software\nSTR302 = Lingua\n"
                                      "STR304 = ¶Lingua selezionata : ¶\nSTR305 = ¶Pagina ¶\n");
        TFSoftOptions o;
        int changes = 0;
        // Counts the language changes and has the dialog put up its texts again, which the title,
        // tab and label checks below rely on.
        o.Change_Language = [&] {
            ++changes;
            o.Set_Lang();
        };
        o.FormShow();
        Recording_Messages messages;
        // The recorder answers No unless told otherwise, so a Yes is set before each pick.
        messages.Answer(true);
        o.LangClick(2);
        QCOMPARE(changes, 1);
        QCOMPARE(kt::Txt(300), std::string("Opzioni Software"));
        QCOMPARE(o.windowTitle(), QStringLiteral("Opzioni Software"));
        QCOMPARE(o.PC_Options->tabText(0), QStringLiteral("Lingua"));
        QCOMPARE(o.L_Sel_Lang->text(), QStringLiteral("Lingua selezionata : Italiano"));
        QCOMPARE(o.L_Page_Lang->text(), QStringLiteral("Pagina 1 / 1"));
        // Not stored until OK.
        QCOMPARE(kt::App().Language_Name, std::string("English"));

        // Picking the language in use still asks and reloads.
        messages.Answer(true);
        o.LangClick(2);
        QCOMPARE(changes, 2);

        o.CB_Soft_Set_Jump_Table->setChecked(true);
        // OK copies the dialog's choices into the shared state. The language and the ticked jump
        // box arrive there, and the box left alone stays false.
        o.Btn_OKClick();
        QCOMPARE(o.result(), int(QDialog::Accepted));
        QCOMPARE(kt::App().Language_Name, std::string("Italiano"));
        QVERIFY(kt::App().Enter_Jump);
        QVERIFY(!kt::App().Auto_Size_Columns);
    }

    // The update box is enabled by the connection alone, and the check button needs both ticks.
    // One dialog serves all four combinations, since FormShow() takes the boxes from the state
    // each time.
    void check_boxes_follow_the_enabling_rule() {
        struct Case {
            bool Internet, Update;
            bool Update_Enabled, Check_Enabled;
        };
        const Case cases[] = {
            {true, true, true, true},
            {true, false, true, false},
            {false, true, false, false},
            {false, false, false, false},
        };
        TFSoftOptions o;
        for (const Case& c : cases) {
            kt::App().Enable_Internet = c.Internet;
            kt::App().Enable_Update = c.Update;
            o.FormShow();
            QCOMPARE(o.CB_Update->isEnabled(), c.Update_Enabled);
            QCOMPARE(o.CB_Update->isChecked(), c.Update); // a disabled box keeps its tick
            QCOMPARE(o.Btn_Check_Update->isEnabled(), c.Check_Enabled);
        }
        // Clicking through: untick and tick the connection again.
        kt::App().Enable_Internet = kt::App().Enable_Update = true;
        o.FormShow();
        // click() toggles the box as a user would. Turning the connection off leaves the update
        // tick in place, so turning it on again enables the check button without a second click
        // there.
        o.CB_En_Con->click();
        QVERIFY(!o.Btn_Check_Update->isEnabled());
        o.CB_En_Con->click();
        QVERIFY(o.Btn_Check_Update->isEnabled());
        o.Btn_OKClick();
        QVERIFY(kt::App().Enable_Internet);
        QVERIFY(kt::App().Enable_Update);
    }

    void manual_check_shows_its_result() {
        TFSoftOptions o;
        kt::App().Enable_Internet = kt::App().Enable_Update = true;
        o.FormShow();
        // isHidden() reads the label's own flag, so the answer depends neither on the current tab
        // nor on the dialog being shown.
        QVERIFY(o.LL_Check_Update->isHidden());
        std::vector<QString> links;
        // The opener keeps a reference to the local `links`, so it must be replaced before this
        // function ends, as the last line does.
        Set_Link_Opener([&](const QString& u) { links.push_back(u); });

        // Takes the place of the real version check. True gives text 314 inside a link, false
        // gives text 315 with no markup around it.
        o.Check_Version = [] { return true; };
        o.Btn_Check_Update->click();
        QVERIFY(!o.LL_Check_Update->isHidden());
        QVERIFY(o.LL_Check_Update->text().contains(QStringLiteral("<a href=")));
        QVERIFY(o.LL_Check_Update->text().contains(Txt_Q(314)));
        // Emitting the signal stands for a click on the link, which would otherwise need the exact
        // place of the text. The address must reach the opener unchanged.
        emit o.LL_Check_Update->linkActivated(QStringLiteral("http://127.0.0.1/x"));
        QCOMPARE(links, std::vector<QString>{QStringLiteral("http://127.0.0.1/x")});

        o.Check_Version = [] { return false; };
        o.Btn_Check_UpdateClick();
        QCOMPARE(o.LL_Check_Update->text(), Txt_Q(315));
        o.FormShow();
        QVERIFY(o.LL_Check_Update->isHidden());
        Set_Link_Opener({});
    }

    void about_shows_the_fixed_identity() {
        TFAbout a;
        // Wrong texts are put in before the window is shown, so the checks below pass only if
        // showing it writes the labels anew.
        a.Label9->setText(QStringLiteral("stale"));
        a.Label10->setText(QStringLiteral("stale"));
        a.Label12->setText(QStringLiteral("stale"));
        a.show();
        QCOMPARE(a.windowTitle(), QStringLiteral("About..."));
        QCOMPARE(a.Label9->text(), QStringLiteral("KT30418"));
        QCOMPARE(a.Label10->text(), QStringLiteral("1.203"));
        QCOMPARE(a.Label12->text(), QStringLiteral("UM30418"));
        QCOMPARE(a.Label2->text(), QStringLiteral("BACnet Master / Modbus Slave - Converter"));
        QCOMPARE(a.size(), QSize(406, 148));
        std::vector<QString> links;
        Set_Link_Opener([&](const QString& u) { links.push_back(u); });
        // The text and the picture are both links. Each click must reach the opener once, which
        // makes two entries.
        QTest::mouseClick(a.Label4, Qt::LeftButton);
        QTest::mouseClick(a.Image2, Qt::LeftButton);
        QCOMPARE(links.size(), std::size_t(2));
        QVERIFY(links[0].endsWith(QStringLiteral("/HOME/default.asp?frompg=KT30418")));
        Set_Link_Opener({});
        a.LbButton1->click();
        QCOMPARE(a.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(Soft_Options_Test)
#include "soft_options_test.moc"

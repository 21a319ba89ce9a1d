/*
 * Runs the options dialog: the constructor builds three tab pages and binds their texts, FormShow
 * fills them from App(), and Btn_OKClick writes them back. A language choice goes from eventFilter
 * to LangClick, which loads the new texts at once but keeps the chosen name in Language_In_Use
 * until OK. SL_Languages and Show_Page together decide which language a slot stands for, so they
 * have to match what Update_Lang_Page last drew. Update_CheckBox decides when the version check
 * can be started.
 */
#include "soft_options.h"

#include <algorithm>

#include "common/fit_text.h"
#include "common/ui_text.h"
#include "links.h"
#include "options/language_list.h"
#include "options/version_check.h"
#include "shell/app_state.h"
#include "texts/text_table.h"

#include "common/messages.h"
#include "common/qt_translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace kt::ui {

namespace {

// The index runs down the left column and then down the right one, so index 3 is the top right
// slot at 254, 40. LangClick counts from 1 and knows it as slot 4.
constexpr int Slot_Pic_Pos[6][2] = {{24, 40},  {26, 94},  {24, 148},
                                    {254, 40}, {254, 94}, {254, 148}};
// Shares its index with Slot_Pic_Pos. Each label starts 16 pixels below the top of its picture, so
// a moved picture needs its label moved too.
constexpr int Slot_Label_Pos[6][2] = {{80, 56},  {80, 110},  {80, 164},
                                      {310, 56}, {310, 110}, {310, 164}};

} // namespace

TFSoftOptions::TFSoftOptions(QWidget* parent) : TF_Base_Dialog(parent) {
    setObjectName(QStringLiteral("TFSoftOptions"));
    // The kt:: prefix matters: inside the class the bare name means this member, not the core
    // function.
    Check_Version = [] { return kt::Check_Version(); };

    Btn_OK = new QPushButton(P_Button);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(16, 6, 110, 28);
    Btn_OK->setDefault(true);
    Btn_Cancel = new QPushButton(P_Button);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGeometry(134, 6, 110, 28);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    // 509 and 373 are the client size given to Set_Client_Size below and have to change with it.
    // The subtractions leave 4 pixels at each side.
    PC_Options->setGeometry(4, Title_Panel_Height + 2, 509 - 8,
                            373 - Title_Panel_Height - Button_Panel_Height - 4);

    // Language page.
    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    L_Sel_Lang = new QLabel(TS_Language);
    L_Sel_Lang->setObjectName(QStringLiteral("L_Sel_Lang"));
    L_Sel_Lang->setGeometry(12, 11, 470, 18);
    QFont bold = L_Sel_Lang->font();
    bold.setBold(true);
    L_Sel_Lang->setFont(bold);
    for (int k = 0; k < 6; ++k) {
        I_L[k] = new QLabel(TS_Language);
        I_L[k]->setObjectName(QStringLiteral("I_L%1").arg(k + 1));
        I_L[k]->setGeometry(Slot_Pic_Pos[k][0], Slot_Pic_Pos[k][1], 48, 48);
        I_L[k]->setScaledContents(true);
        I_L[k]->setCursor(Qt::PointingHandCursor);
        I_L[k]->installEventFilter(this);
        L_L[k] = new QLabel(TS_Language);
        L_L[k]->setObjectName(QStringLiteral("L_L%1").arg(k + 1));
        L_L[k]->setGeometry(Slot_Label_Pos[k][0], Slot_Label_Pos[k][1], 160, 18);
        L_L[k]->setCursor(Qt::PointingHandCursor);
        L_L[k]->installEventFilter(this);
    }
    Btn_Prev = new QPushButton(TS_Language);
    Btn_Prev->setObjectName(QStringLiteral("Btn_Prev"));
    Btn_Prev->setGeometry(12, 204, 100, 26);
    Btn_Prev->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Btn_Next = new QPushButton(TS_Language);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    Btn_Next->setGeometry(379, 205, 100, 26);
    Btn_Next->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Btn_Next->setLayoutDirection(Qt::RightToLeft);
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_NextClick(false); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_NextClick(true); });
    L_Page_Lang = new QLabel(TS_Language);
    L_Page_Lang->setObjectName(QStringLiteral("L_Page_Lang"));
    L_Page_Lang->setGeometry(220, 212, 150, 18);

    // Connection page.
    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    CB_En_Con = new QCheckBox(TS_Con_Options);
    CB_En_Con->setObjectName(QStringLiteral("CB_En_Con"));
    CB_En_Con->setGeometry(12, 16, 460, 20);
    CB_Update = new QCheckBox(TS_Con_Options);
    CB_Update->setObjectName(QStringLiteral("CB_Update"));
    CB_Update->setGeometry(36, 47, 436, 20);
    Btn_Check_Update = new QPushButton(TS_Con_Options);
    Btn_Check_Update->setObjectName(QStringLiteral("Btn_Check_Update"));
    Btn_Check_Update->setGeometry(36, 78, 204, 28);
    LL_Check_Update = new QLabel(TS_Con_Options);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    LL_Check_Update->setGeometry(40, 120, 420, 18);
    LL_Check_Update->setTextFormat(Qt::RichText);
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Check_Update->setOpenExternalLinks(false);
    connect(LL_Check_Update, &QLabel::linkActivated, this, [](const QString& l) { Open_Link(l); });
    connect(Btn_Check_Update, &QPushButton::clicked, this, [this] { Btn_Check_UpdateClick(); });

    // Table settings page.
    TS_Soft_Settings = new QWidget;
    TS_Soft_Settings->setObjectName(QStringLiteral("TS_Soft_Settings"));
    CB_Soft_Set_Jump_Table = new QCheckBox(TS_Soft_Settings);
    CB_Soft_Set_Jump_Table->setObjectName(QStringLiteral("CB_Soft_Set_Jump_Table"));
    // The table settings reach across the page (long texts of some languages).
    CB_Soft_Set_Jump_Table->setGeometry(12, 16, 480, 20);
    CB_DoubleClick_Auto_Size = new QCheckBox(TS_Soft_Settings);
    CB_DoubleClick_Auto_Size->setObjectName(QStringLiteral("CB_DoubleClick_Auto_Size"));
    CB_DoubleClick_Auto_Size->setGeometry(12, 39, 480, 20);

    for (QCheckBox* cb : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size}) {
        connect(cb, &QCheckBox::toggled, this, [this] { Update_CheckBox(); });
    }

    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());
    PC_Options->addTab(TS_Soft_Settings, QString());
    PC_Options->setCurrentWidget(TS_Con_Options);

    Bind_Text(this, 300);
    Bind_Text(L_SW_Desc, 301);
    Bind_Setter([this](const QString& t) { PC_Options->setTabText(0, t); }, 302);
    Bind_Setter([this](const QString& t) { PC_Options->setTabText(1, t); }, 303);
    Bind_Text(Btn_Prev, 307);
    Bind_Text(Btn_Next, 308);
    Bind_Text(CB_En_Con, 309);
    Bind_Text(CB_Update, 310);
    Bind_Text(Btn_Check_Update, 311);
    Bind_Text(Btn_OK, 312);
    Bind_Text(Btn_Cancel, 313);
    Bind_Setter(
        [this](const QString& t) {
            PC_Options->setTabText(2, t);
            // The three tabs stay within the window in every language.
            Fit_Tab_Texts(PC_Options);
        },
        319);
    Bind_Text(CB_Soft_Set_Jump_Table, 320);
    Bind_Text(CB_DoubleClick_Auto_Size, 321);

    L_SW_Code->setText(To_QString(App().SW_Code));
    Set_Client_Size(509, 373);
    Set_Lang();
    Update_CheckBox();
}

// list_built_ tells a list that was never read from one that was read and is empty. The call in
// the constructor comes before the first read, so it sets only the heading and a placeholder page
// label.
void TFSoftOptions::Set_Lang() {
    TF_Base_Dialog::Set_Lang();
    if (list_built_) {
        // The page label and the selected language follow the new texts at once.
        Update_Lang_Page(Show_Page);
    } else {
        L_Sel_Lang->setText(Txt_Q(304));
        Show_Page_Label(1, 1);
    }
}

bool TFSoftOptions::FormShow() {
    // Has to come before Create_Lang_List, which draws the heading with this name. It also drops a
    // choice left over from an earlier, cancelled showing.
    Language_In_Use = App().Language_Name;
    Create_Lang_List();
    Update_CheckBox();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(App().Enable_Internet);
    CB_Update->setChecked(App().Enable_Update);
    CB_Soft_Set_Jump_Table->setChecked(App().Enter_Jump);
    CB_DoubleClick_Auto_Size->setChecked(App().Auto_Size_Columns);
    // setChecked emits toggled only when the state changes, so this call covers boxes that already
    // had the right state.
    Update_CheckBox();
    return true;
}

void TFSoftOptions::Create_Lang_List() {
    SL_Languages = kt::Create_Lang_List(App().Language_Dirs());
    list_built_ = true;
    Show_Page = 1;
    Update_Lang_Page(1);
}

void TFSoftOptions::Show_Page_Label(int page, int pages) {
    L_Page_Lang->setText(Txt_Q(305) + QString::number(page) + Txt_Q(306) + QString::number(pages));
}

// Draws the page without storing its number. Callers set Show_Page to the same value first,
// because LangClick looks up the clicked slot through Show_Page and would otherwise pick a name
// from another page.
void TFSoftOptions::Update_Lang_Page(int page) {
    const Lang_Page p = Compute_Lang_Page(SL_Languages, page);
    L_Sel_Lang->setText(Txt_Q(304) + To_QString(Language_In_Use));
    Show_Page_Label(page, p.Pages);
    // Without any language file there is nothing to page through.
    L_Page_Lang->setVisible(p.Pages > 0);
    Btn_Prev->setVisible(p.Prev_Visible);
    Btn_Next->setVisible(p.Next_Visible);
    // A page with two names shows labels 0 and 1 and hides the other four. Pictures start hidden
    // and come back only after a flag file has loaded; a language without one can still be picked
    // by its label.
    for (int k = 0; k < 6; ++k) {
        const bool shown = k < static_cast<int>(p.Names.size());
        L_L[k]->setVisible(shown);
        I_L[k]->setVisible(false);
        if (!shown) {
            continue;
        }
        const std::string& name = p.Names[static_cast<std::size_t>(k)];
        L_L[k]->setText(To_QString(name));
        const auto flag = Flag_Picture(App().Language_Dirs(), name);
        QPixmap pm;
        if (!flag.empty() && pm.load(From_Path(flag))) {
            I_L[k]->setPixmap(pm);
            I_L[k]->setVisible(true);
        }
    }
}

// Keeps Show_Page within the page count: on page 3 of 3, next tests 4 <= 3 and stays. With a count
// of 0 both tests fail and it stays at 1.
void TFSoftOptions::Btn_NextClick(bool next) {
    const int pages = Lang_Page_Count(static_cast<int>(SL_Languages.size()));
    if (next) {
        if (Show_Page + 1 <= pages) {
            ++Show_Page;
        }
    } else if (Show_Page - 1 >= 1) {
        --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot) {
    // A negative index means that there is no language to pick, and the click is dropped before
    // SL_Languages is indexed with it.
    const int i = Lang_Slot_Index(SL_Languages, Show_Page, slot);
    if (i < 0) {
        return;
    }
    const std::string name = Lang_Name_Of(SL_Languages[static_cast<std::size_t>(i)]);
    const QString question =
        Txt_Q(316) + To_QString(Language_In_Use) + Txt_Q(317) + To_QString(name) + Txt_Q(318);
    if (!Ask_Yes_No(this, question)) {
        return;
    }
    Language_In_Use = name;
    const std::string kept = App().Language_Name;
    // The setting carries the new name only during the two load calls. It is put back before
    // Change_Language runs, so that the lasting change is left to Btn_OKClick.
    App().Language_Name = name;
    kt::Load_Language(App().Language_Dirs(), App().Language_Name);
    Apply_Qt_Translation(App().Language_Name);
    App().Language_Name = kept;
    if (Change_Language) {
        Change_Language();
    } else {
        Set_Lang();
    }
    L_Sel_Lang->setText(Txt_Q(304) + To_QString(Language_In_Use));
}

// CB_Update keeps its tick while it is disabled, so switching the connection off and on brings the
// earlier choice back, and Btn_OKClick stores that tick even with the connection off. The button
// needs both boxes ticked.
void TFSoftOptions::Update_CheckBox() {
    if (CB_En_Con->isChecked()) {
        CB_Update->setEnabled(true);
    } else {
        CB_Update->setEnabled(false);
        Btn_Check_Update->setEnabled(false);
    }
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

void TFSoftOptions::Btn_Check_UpdateClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty Check_Version counts as no newer version, as the && stops before calling it.
    const bool newer = Check_Version && Check_Version();
    QApplication::restoreOverrideCursor();
    if (newer) {
        LL_Check_Update->setText(To_QString(Announcement_Link(Txt(314), Site_Base_Url())));
    } else {
        // The label takes rich text, so a plain answer is escaped; otherwise a < in it would be
        // read as markup.
        LL_Check_Update->setText(Txt_Q(315).toHtmlEscaped());
    }
    // A longer answer continues on the next lines (the page is free below).
    LL_Check_Update->setWordWrap(true);
    // Wrapping has to be on before the height is measured. The width stays, and the height never
    // falls under one line: a measured 40 gives 40, a measured 14 gives 18.
    LL_Check_Update->resize(LL_Check_Update->width(), std::max(18, LL_Check_Update->heightForWidth(
                                                                       LL_Check_Update->width())));
    LL_Check_Update->show();
}

// Cancel goes straight to reject and skips these assignments. When no language was picked,
// Language_In_Use still holds the name FormShow read, so the setting keeps its value.
void TFSoftOptions::Btn_OKClick() {
    App_State& st = App();
    st.Language_Name = Language_In_Use;
    st.Enable_Internet = CB_En_Con->isChecked();
    st.Enable_Update = CB_Update->isChecked();
    st.Enter_Jump = CB_Soft_Set_Jump_Table->isChecked();
    st.Auto_Size_Columns = CB_DoubleClick_Auto_Size->isChecked();
    accept();
}

// QLabel has no clicked signal, so mouse releases are caught here. Index k becomes slot k + 1, and
// returning true ends the handling of the event.
bool TFSoftOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int k = 0; k < 6; ++k) {
            if (watched == I_L[k] || watched == L_L[k]) {
                LangClick(k + 1);
                return true;
            }
        }
    }
    return TF_Base_Dialog::eventFilter(watched, event);
}

} // namespace kt::ui

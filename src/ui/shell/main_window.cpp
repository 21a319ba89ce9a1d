/*
 * Builds the main window in code, runs the program's start-up and turns clicks into actions. The
 * constructor registers its set of windows, lets FormCreate prepare settings, language and active
 * configuration, and then hands over the list of other windows. Step buttons and the entries of
 * the other models' menu meet in Btn_Click, which acts itself or opens a window through Windows.
 * What the steps share, such as the active project and the settings, lives in the program-wide
 * state behind App(), which start-up resets. Texts are set by Set_Lang after the controls exist,
 * so the same call serves both start and a change of language.
 */
#include "main_window.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "common/base_dialog.h"
#include "common/busy_wait.h"
#include "common/fit_text.h"
#include "common/messages.h"
#include "common/qt_translation.h"
#include "common/tab_order.h"
#include "common/ui_text.h"
#include "description_files/description_steps.h"
#include "description_files/tf_profinet_file_name.h"
#include "image_compiler/bank_compiler.h"
#include "options/about.h"
#include "options/links.h"
#include "options/soft_options.h"
#include "options/version_check.h"
#include "projects/configuration_lock.h"
#include "projects/configurations.h"
#include "projects/new_project.h"
#include "projects/open_conf.h"
#include "report/report_actions.h"
#include "report/report_texts.h"
#include "built_pictures.h"
#include "main_window_look.h"
#include "step_icons.h"
#include "window_list.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFrame>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace kt::ui {

namespace {

// The window palette's text colour; the labels made in Build_Controls get a colour of their own
// instead.
const QColor Label_Grey(90, 90, 90);

// The tops of the step labels at their own font.
constexpr int Step_Label_Tops[8] = {128, 172, 216, 260, 304, 348, 392, 436};

// The colours of the main window's texts.
const QColor Text_Grey(0x5c, 0x5c, 0x5c);
const QColor Code_Grey(0x8c, 0x8c, 0x8c);
const QColor Description_Grey(0x4a, 0x4a, 0x4a);
const QColor Name_Blue(0x2f, 0x3d, 0x4c);
const QColor Link_Blue(0x29, 0x70, 0xb0);

// Changes one role in a copy of the widget's palette, for active, inactive and disabled state
// alike. A plain QFrame draws its line in this role too, which is how Shape2 gets its border
// colour.
void Set_Text_Color(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}

} // namespace

TFTrelvaneFirmWare::TFTrelvaneFirmWare(QWidget* parent)
    : TFTrelvaneFirmWare(Program_Windows(), parent) {}

// With CustomizeWindowHint the title bar carries just what is listed here: title, system menu and
// close button. Minimize and maximize are left out; the size is fixed anyway.
TFTrelvaneFirmWare::TFTrelvaneFirmWare(const Window_List& windows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TFTrelvaneFirmWare"));
    // The kt:: is needed: inside the class the bare name means this member, so the lambda would
    // call itself without end.
    Check_Version = [] { return kt::Check_Version(); };
    Set_Current_Windows(&Windows);
    // FormCreate comes before Create_Windows so that settings, texts and the active configuration
    // are in place before another window can be built.
    FormCreate();
    Create_Windows(windows);
}

// Withdraws the registration only if it is still this window's own. If another main window has
// registered its set since, that pointer must survive this destructor.
TFTrelvaneFirmWare::~TFTrelvaneFirmWare() {
    if (Current_Windows() == &Windows) {
        Set_Current_Windows(nullptr);
    }
}

// The order of the steps matters. Apply_Timer_Rule reads two settings, so it follows
// Read_Settings; the language is loaded by the name found in the settings; Set_Lang needs the
// loaded texts, and also the restored configuration, because it ends in Show_Status.
void TFTrelvaneFirmWare::FormCreate() {
    App_State& st = App();
    // App() outlives this window, so anything an earlier main window left there is dropped before
    // start-up fills it again.
    st = App_State{};

    // 1. The text table, empty.
    Texts() = Text_Table{};

    // 2. The controls at their places, then the layout rule.
    Build_Controls();

    // 3. Folders.
    Set_Folders(st, Find_App_Dir());
    Create_Folders(st);

    // 4. Settings.
    st.Project_Name.clear();
    Settings_Read = Read_Settings(st);
    // Set after the settings are read, so both start switched off whatever Read_Settings leaves in
    // them.
    st.Enter_Jump = false;
    st.Auto_Size_Columns = false;

    // 5. The version-check timer.
    Timer_Update = new QTimer(this);
    // The interval has to be set before Apply_Timer_Rule, which calls start() without one; a new
    // QTimer has an interval of 0 and would fire at once.
    Timer_Update->setInterval(First_Check_Ms);
    connect(Timer_Update, &QTimer::timeout, this, [this] { Timer_UpdateTimer(); });
    Apply_Timer_Rule();

    // 6. Identity texts.
    Set_Identity(st);
    setWindowTitle(To_QString(st.Main_Title));
    L_SW_Code->setText(To_QString(st.SW_Code));
    L_SW_Desc->setText(To_QString(st.SW_Desc));
    // The label grows with a longer code but never gets narrower than its 154 pixels; the height
    // stays at 38.
    L_SW_Code->resize(qMax(154, L_SW_Code->sizeHint().width()), 38);
    // Done here, before the other windows are built, so that the default is already known to them.
    TF_Base_Dialog::Set_Default_SW_Code(To_QString(st.SW_Code));

    // 7. The language (Qt's own texts follow it).
    kt::Load_Language(st.Language_Dirs(), st.Language_Name);
    Apply_Qt_Translation(st.Language_Name);

    // 8. The active configuration (a deleted folder leaves none active but
    // keeps the name for the next save).
    Restore_Active_Configuration(st);

    // 9.
    Set_Lang();
    Set_Files();

    // 10. The row clipboard.
    st.Row_Clipboard.clear();

    // The PROFINET file name carries the date of the program's start, also when
    // its window is first built later in the run.
    TFProfinetFileName::Remember_Start_Date();
}

// Creates the controls at fixed pixel positions. It runs before settings and texts are loaded, so
// it must not depend on either; nearly all captions stay empty until Set_Lang. Controls made later
// lie above earlier ones where they overlap.
void TFTrelvaneFirmWare::Build_Controls() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Window_Color());
    pal.setColor(QPalette::WindowText, Label_Grey);
    setPalette(pal);
    setAutoFillBackground(true);

    // Makes a label with the common text colour. Callers that want another colour set it
    // afterwards, and those that need a definite size call resize, since only the position is
    // given here.
    auto label = [this](const char* name, int x, int y, const QFont& font) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        Set_Text_Color(l, Text_Grey);
        l->setFont(font);
        l->move(x, y);
        return l;
    };

    L_SW_Code = label("L_SW_Code", 16, 8, Verdana_Font(32, true));
    L_SW_Code->resize(154, 38);
    Set_Text_Color(L_SW_Code, Code_Grey);
    L_SW_Desc = label("L_SW_Desc", 16, 42, Verdana_Font(11, true));
    L_SW_Desc->resize(278, 13);
    Set_Text_Color(L_SW_Desc, Description_Grey);

    // Stays hidden until Timer_UpdateTimer has something to announce. The label does not open
    // links by itself: a click arrives as linkActivated and goes to LL_UpdateLinkClick.
    LL_Update = label("LL_Update", 208, 19, Verdana_Font(11, true));
    LL_Update->resize(294, 17);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Update->hide();
    connect(LL_Update, &QLabel::linkActivated, this,
            [this](const QString& t) { LL_UpdateLinkClick(t); });

    // A square button of the top row. The x positions 516, 574 and 632 are 58 apart, so the 50
    // pixel buttons have gaps of 8, and the last ends at 682, 12 short of the window's right edge
    // at 694.
    auto picture_button = [this](const char* name, int x, Step_Icon icon) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        Main_Window_Look::Apply(b, Main_Window_Look::Kind::Picture);
        b->setGeometry(x, 8, 50, 50);
        b->setIcon(Step_Icon_For(icon, 34));
        b->setIconSize(QSize(34, 34));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_Click(b); });
        return b;
    };
    Btn_Info = picture_button("Btn_Info", 516, Step_Icon::Info);
    Btn_Opz = picture_button("Btn_Opz", 574, Step_Icon::Options);
    Btn_Close = picture_button("Btn_Close", 632, Step_Icon::Close);

    // The frame spans both columns of step buttons, from 80 to 428. It is created before the two
    // name labels so that they lie on top of it.
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(80, 70, 348, 36);
    Shape2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape2->setLineWidth(1);
    Set_Text_Color(Shape2, QColor(0xc0, 0xc0, 0xc0));

    L_Begin = label("L_Begin", 16, 84, Verdana_Font(11, true));
    L_Name_Conf = label("L_Name_Conf", 87, 75, Verdana_Font(11));
    L_Name_Conf_L2 = label("L_Name_Conf_L2", 87, 88, Verdana_Font(11, true));
    for (QLabel* l : {L_Name_Conf, L_Name_Conf_L2}) {
        l->resize(336, 14);
    }
    Set_Text_Color(L_Name_Conf_L2, Name_Blue);

    // All eight labels are created and later given texts, but this model shows the first four.
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "L_Step_" + QByteArray::number(i + 1);
        L_Step[i] = label(name.constData(), 16, Step_Label_Tops[i], Verdana_Font(11, true));
        L_Step[i]->setVisible(i < 4);
    }

    // Makes a button of the step grid, 170 by 36 pixels. All of them report to Btn_Click, which
    // tells them apart by their pointer, so a new step needs a branch or table entry there as
    // well.
    auto step_button = [this](const char* name, int x, int y, Step_Icon icon) {
        // A caption longer than one line of the button takes two.
        auto* b = new Wrapping_Button(this);
        b->setObjectName(QString::fromLatin1(name));
        Main_Window_Look::Apply(b, Main_Window_Look::Kind::Step);
        b->setGeometry(x, y, 170, 36);
        b->setFont(Verdana_Font(11, true));
        b->setIcon(Step_Icon_For(icon, 22));
        b->setIconSize(QSize(22, 22));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_Click(b); });
        return b;
    };
    Btn_New = step_button("Btn_New", 80, 112, Step_Icon::New);
    Btn_Open = step_button("Btn_Open", 258, 112, Step_Icon::Open);
    Btn_Prm_Gen = step_button("Btn_Prm_Gen", 80, 156, Step_Icon::Communication);
    Btn_Set_BACnet_Access = step_button("Btn_Set_BACnet_Access", 80, 200, Step_Icon::Access);
    // Starts on the same place as the step above it and is moved down at the end of this method.
    Btn_CreateBin = step_button("Btn_CreateBin", 80, 200, Step_Icon::Update);

    // The steps of the other models: built, dispatched, never shown here.
    auto hidden = [&](const char* name) {
        QPushButton* b = step_button(name, 80, 304, Step_Icon::Other);
        // The explicit hide matters: a child that was merely never shown would appear together
        // with its parent. Since none is visible, they can all share one position.
        b->hide();
        return b;
    };
    Btn_ModbusM_SetAccess = hidden("Btn_ModbusM_SetAccess");
    Btn_ModbusTCPM_SetAccess = hidden("Btn_ModbusTCPM_SetAccess");
    Btn_CAN_Rec_Frames = hidden("Btn_CAN_Rec_Frames");
    Btn_CAN_Rec_Info = hidden("Btn_CAN_Rec_Info");
    Btn_CAN_Send_Frames = hidden("Btn_CAN_Send_Frames");
    Btn_CAN_Send_Info = hidden("Btn_CAN_Send_Info");
    Btn_CANopen_SDO_Server = hidden("Btn_CANopen_SDO_Server");
    Btn_CANopen_SDO_Client = hidden("Btn_CANopen_SDO_Client");
    Btn_CANopen_PDO = hidden("Btn_CANopen_PDO");
    Btn_CANopen_EDS = hidden("Btn_CANopen_EDS");
    // Set_Lang has no caption for this button, so this text stays in every language, and the menu
    // entry copies it.
    Btn_CANopen_EDS->setText(QStringLiteral("EDS File"));
    Btn_DeviceNet_M_Net = hidden("Btn_DeviceNet_M_Net");
    Btn_DeviceNet_Offset = hidden("Btn_DeviceNet_Offset");
    Btn_NMEA_Rec_Frames = hidden("Btn_NMEA_Rec_Frames");
    Btn_NMEA_Send_Frames = hidden("Btn_NMEA_Send_Frames");
    Btn_J1939_Rec_Frames = hidden("Btn_J1939_Rec_Frames");
    Btn_J1939_Send_Frames = hidden("Btn_J1939_Send_Frames");
    Btn_KNX_Access = hidden("Btn_KNX_Access");
    Btn_PROFIBUS_GSD = hidden("Btn_PROFIBUS_GSD");
    Btn_PROFINET_XML = hidden("Btn_PROFINET_XML");
    Btn_SNMP_Trap = hidden("Btn_SNMP_Trap");
    Btn_SNMP_MIB = hidden("Btn_SNMP_MIB");
    // Not hidden, but its place lies below the client area.
    Btn_DMX_Default = step_button("Btn_DMX_Default", 80, 512, Step_Icon::Other);

    L_Norlek = label("L_Norlek", 565, 260, Verdana_Font(11));
    L_Norlek->setText(Site_Address());
    L_Norlek->adjustSize();
    // Right-aligned by hand, which is why the label is first shrunk to its text: a width of 100
    // gives x = 694 - 12 - 100 = 582. It shares the line of the fourth step label.
    L_Norlek->move(694 - 12 - L_Norlek->width(), L_Step[3]->y());
    Set_Text_Color(L_Norlek, Link_Blue);
    L_Norlek->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release and for the
    // pointer entering and leaving.
    L_Norlek->installEventFilter(this);

    I_Device = new QLabel(this);
    I_Device->setObjectName(QStringLiteral("I_Device"));
    I_Device->setGeometry(488, 72, Device_Picture_Width, Device_Picture_Height);
    Show_Device_Picture();

    // Step 4 sits right under step 3 in this model.
    Btn_CreateBin->move(80, 244);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::NoFrame);
    QPalette line_pal = Shape1->palette();
    line_pal.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    Shape1->setPalette(line_pal);
    Shape1->setAutoFillBackground(true);
    Shape1->setGeometry(10, Btn_CreateBin->y() + 51, 674, 1);
    // The line and the window height are measured from the moved button: y = 244 puts the line at
    // 295 and makes the window 396 high. That is what leaves a button at y = 512 out of sight.
    // Moving the button after this would need both redone.
    setFixedSize(694, Btn_CreateBin->y() + 152);

    // Comes last because the menu stores pointers to the hidden buttons created above.
    Build_Other_Models_Menu();
}

// A built picture is taken anew on each call, because the density may have changed. The drawn one
// is made once: if there is no built picture and the label already shows something, that is kept.
void TFTrelvaneFirmWare::Show_Device_Picture() {
    // The picture as built for this screen's density; drawn when none was built.
    if (std::optional<QPixmap> built = Built_Device_Picture(devicePixelRatio())) {
        I_Device->setPixmap(*built);
    } else if (I_Device->pixmap().isNull()) {
        I_Device->setPixmap(Draw_Device_Picture(Device_Picture_Width, Device_Picture_Height));
    }
}

// The tab order is set at each showing, since it depends on which controls can be seen. Focus is
// moved only when no child holds it, so showing the window again does not take the focus from the
// control last used.
void TFTrelvaneFirmWare::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Order_Tab_By_Layout(this);
    if (focusWidget() == nullptr && Btn_New->isEnabled()) {
        Btn_New->setFocus(Qt::OtherFocusReason);
    }
}

// The event is only observed and is passed on to QWidget in every case. The null check covers
// events that arrive before Build_Controls has created the label.
bool TFTrelvaneFirmWare::event(QEvent* event) {
    // Moved to a screen of another density: the device picture built for it.
    if (event->type() == QEvent::ScreenChangeInternal && I_Device != nullptr) {
        Show_Device_Picture();
    }
    return QWidget::event(event);
}

// Looks an icon up by picture and size together, so the same picture at 22 and at 34 pixels counts
// as two entries. On a miss a built icon is preferred to a drawn one. The list stays short, so a
// linear search does, and the icon is returned by value, so later growth of the vector cannot harm
// it.
QIcon TFTrelvaneFirmWare::Step_Icon_For(Step_Icon which, int size) {
    for (const Shown_Icon& shown : icons_) {
        if (shown.Which == which && shown.Size == size) {
            return shown.Icon;
        }
    }
    std::optional<QIcon> built = Built_Step_Icon(which, size);
    icons_.push_back({which, size, built ? std::move(*built) : Make_Step_Icon(which, size)});
    return icons_.back().Icon;
}

// Creates the entries without text and remembers which button each stands for; Set_Lang fills the
// texts in from those pairs. The two CAN info steps have no entry, as Btn_Click does nothing for
// them.
void TFTrelvaneFirmWare::Build_Other_Models_Menu() {
    Menu_Other_Models = new QMenu(this);
    Menu_Other_Models->setObjectName(QStringLiteral("Menu_Other_Models"));
    // Every hidden step that does something, in the order of the dispatch.
    for (QPushButton* b :
         {Btn_ModbusM_SetAccess, Btn_ModbusTCPM_SetAccess, Btn_CAN_Rec_Frames, Btn_CAN_Send_Frames,
          Btn_CANopen_SDO_Server, Btn_CANopen_SDO_Client, Btn_CANopen_PDO, Btn_CANopen_EDS,
          Btn_DeviceNet_M_Net, Btn_DeviceNet_Offset, Btn_NMEA_Rec_Frames, Btn_NMEA_Send_Frames,
          Btn_J1939_Rec_Frames, Btn_J1939_Send_Frames, Btn_KNX_Access, Btn_PROFIBUS_GSD,
          Btn_PROFINET_XML, Btn_SNMP_Trap, Btn_SNMP_MIB, Btn_DMX_Default}) {
        QAction* a = Menu_Other_Models->addAction(QString());
        a->setObjectName(QStringLiteral("Act_") + b->objectName());
        // Calls the dispatch directly instead of clicking the button, so it works although the
        // button is hidden.
        connect(a, &QAction::triggered, this, [this, b] { Btn_Click(b); });
        Other_Model_Steps.emplace_back(a, b);
    }
    // The shortcut needs an action of its own, added to the window itself; it then works while the
    // menu is closed. It opens the menu at the middle of the window, as there is no click position
    // to use.
    auto* shortcut = new QAction(this);
    shortcut->setShortcut(QKeySequence(QLatin1String(Other_Models_Shortcut)));
    shortcut->setShortcutContext(Qt::WindowShortcut);
    connect(shortcut, &QAction::triggered, this, [this] {
        Menu_Other_Models->popup(mapToGlobal(rect().center()));
    });
    addAction(shortcut);
}

// Built afresh at each request, so its text and its enabled state are current and Set_Lang need
// not know it. exec returns once the menu is closed, which allows a local menu. addMenu does not
// take ownership, so Menu_Other_Models survives it.
void TFTrelvaneFirmWare::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* report = menu.addAction(Txt_Q(kt::Text_Print_Report));
    report->setObjectName(QStringLiteral("Act_Print_Report"));
    report->setEnabled(App().Configuration_Active());
    connect(report, &QAction::triggered, this, &TFTrelvaneFirmWare::Print_Report_Click);
    menu.addSeparator();
    menu.addMenu(Menu_Other_Models);
    menu.exec(event->globalPos());
}

void TFTrelvaneFirmWare::Print_Report_Click() {
    // Checked again although the menu entry is disabled without a configuration, because this
    // public method can also be called without the menu.
    if (!App().Configuration_Active()) {
        Show_Error(this, Txt_Q(18));
        return;
    }
    Print_Report(this, App().Project_Dir);
}

void TFTrelvaneFirmWare::Create_Windows(const Window_List& windows) {
    // Every window is built when it is first needed (its step, another window,
    // a test): a start pays only for the main window. A window built after a
    // change of language reads the texts in force in its creation handler.
    Windows.Created = [this](Window_Kind kind, QDialog* d) {
        if (kind != Window_Kind::TFSoftOptions) {
            return;
        }
        // The list passed to the constructor may supply another class for this kind; the cast then
        // gives null and nothing is connected.
        if (auto* options = qobject_cast<TFSoftOptions*>(d)) {
            options->Change_Language = [this] { Change_Language(); };
            // Asks the member at the time of the question, so a replacement made later takes
            // effect. An empty function counts as no new version.
            options->Check_Version = [this] { return Check_Version && Check_Version(); };
        }
    };
    Windows.Prepare(this, windows);
}

// Gives nullptr both when the list has no such window and when it supplies another class, so
// callers must check. The three accessors below work the same way.
TFNew_Project* TFTrelvaneFirmWare::FNew_Project() const {
    return qobject_cast<TFNew_Project*>(Windows.Window(Window_Kind::TFNew_Project));
}

TFOpenConf* TFTrelvaneFirmWare::FOpenConf() const {
    return qobject_cast<TFOpenConf*>(Windows.Window(Window_Kind::TFOpenConf));
}

TFAbout* TFTrelvaneFirmWare::FAbout() const {
    return qobject_cast<TFAbout*>(Windows.Window(Window_Kind::TFAbout));
}

TFSoftOptions* TFTrelvaneFirmWare::FSoftOptions() const {
    return qobject_cast<TFSoftOptions*>(Windows.Window(Window_Kind::TFSoftOptions));
}

// To be called after anything that changes the active configuration or the language. Without an
// active one the two lines show texts 9 and 10 instead of a name.
void TFTrelvaneFirmWare::Show_Status() {
    if (App().Configuration_Active()) {
        Fit_Label_Text(L_Name_Conf, Txt_Q(11));
        // A name longer than the line is shortened in the middle (its start and
        // its end tell configurations apart); the whole name is the hint.
        Fit_Label_Text(L_Name_Conf_L2, To_QString(App().Project_Name), Qt::ElideMiddle, false);
    } else {
        Fit_Label_Text(L_Name_Conf, Txt_Q(9));
        Fit_Label_Text(L_Name_Conf_L2, Txt_Q(10));
    }
}

// Reads every text anew from the table but does not load one, so the wanted language must be in
// force already. It can be called any number of times.
void TFTrelvaneFirmWare::Set_Lang() {
    // The step labels keep to the left of their buttons (a smaller font or a
    // second line where a language's word does not fit), centred on the line
    // they have at their own font.
    const int label_room = Btn_New->x() - L_Begin->x() - 4;
    // Turns a label's top into the centre line to fit around. With a font height of 14 the first
    // step is centred on 128 + 7 = 135. The fixed tops are used instead of the labels' present y,
    // which an earlier fitting may have moved; otherwise labels could drift with each change of
    // language.
    const int half_line = QFontMetrics(Verdana_Font(11, true)).height() / 2;
    Fit_Label_Lines(L_Begin, Txt_Q(0), L_Begin->x(), 84 + half_line, label_room,
                    Shape2->height());
    for (int i = 0; i < 8; ++i) {
        Fit_Label_Lines(L_Step[i], Txt_Q(i + 1), L_Step[i]->x(), Step_Label_Tops[i] + half_line,
                        label_room, Btn_New->height());
    }
    Btn_Info->setToolTip(Txt_Q(12));
    Btn_Opz->setToolTip(Txt_Q(13));
    Btn_Close->setToolTip(Txt_Q(14));
    // The numbers are positions in the text table. Btn_CANopen_EDS is left out on purpose of its
    // fixed caption.
    const std::pair<QPushButton*, int> captions[] = {
        {Btn_New, 15},
        {Btn_Open, 16},
        {Btn_CreateBin, 17},
        {Btn_Prm_Gen, 20},
        {Btn_Set_BACnet_Access, 21},
        {Btn_ModbusM_SetAccess, 22},
        {Btn_ModbusTCPM_SetAccess, 23},
        {Btn_CAN_Rec_Frames, 24},
        {Btn_CAN_Rec_Info, 25},
        {Btn_CAN_Send_Frames, 26},
        {Btn_CAN_Send_Info, 27},
        {Btn_CANopen_SDO_Server, 28},
        {Btn_CANopen_SDO_Client, 29},
        {Btn_CANopen_PDO, 30},
        {Btn_DeviceNet_M_Net, 31},
        {Btn_DeviceNet_Offset, 32},
        {Btn_PROFINET_XML, 33},
        {Btn_PROFIBUS_GSD, 34},
        {Btn_J1939_Rec_Frames, 35},
        {Btn_J1939_Send_Frames, 36},
        {Btn_NMEA_Rec_Frames, 37},
        {Btn_NMEA_Send_Frames, 38},
        {Btn_KNX_Access, 39},
        {Btn_SNMP_Trap, 42},
        {Btn_SNMP_MIB, 43},
        {Btn_DMX_Default, 45},
    };
    for (const auto& [button, text] : captions) {
        // A step not shown yet fits its caption when first shown; until then
        // only its text counts (the other models' menu uses it).
        if (auto* fitted = qobject_cast<Wrapping_Button*>(button)) {
            fitted->Set_Caption(Txt_Q(text));
        } else {
            button->setText(Txt_Q(text));
        }
    }
    Menu_Other_Models->setTitle(Txt_Q(2659));
    // Has to follow the loop above, because most entries copy the text their button has just been
    // given.
    for (const auto& [action, button] : Other_Model_Steps) {
        // The two Modbus steps share a caption: their entries use their windows'.
        if (button == Btn_ModbusM_SetAccess) {
            action->setText(Txt_Q(800));
        } else if (button == Btn_ModbusTCPM_SetAccess) {
            action->setText(Txt_Q(900));
        } else {
            action->setText(button->text());
        }
    }
    Show_Status();
}

// Works in three stages: the five buttons that need no project, then the check for an active
// configuration, then the steps that work on its files. Where a new step is placed decides whether
// it is reachable without a configuration. A button known to no branch has no effect.
void TFTrelvaneFirmWare::Btn_Click(QAbstractButton* button) {
    if (button == Btn_New) {
        Create_New_Project();
        return;
    }
    if (button == Btn_Open) {
        Open_Project();
        return;
    }
    if (button == Btn_Close) {
        close();
        return;
    }
    if (button == Btn_Info) {
        Show_Window(Window_Kind::TFAbout);
        return;
    }
    if (button == Btn_Opz) {
        // A missing window gives an empty result, which is not equal to Accepted, so it is treated
        // like a cancel. The timer rule is applied even if saving fails, so the chosen options
        // still hold for this run.
        if (Windows.Show(Window_Kind::TFSoftOptions) == QDialog::Accepted) {
            Save_Setting();
            Apply_Timer_Rule();
        }
        return;
    }

    // Everything below may rely on an active configuration, including the entries of the other
    // models' menu.
    if (!App().Configuration_Active()) {
        Show_Error(this, Txt_Q(18));
        return;
    }

    struct Window_Step {
        QPushButton* Button;
        Window_Kind Kind;
    };
    // Steps that do nothing more than open a window. Those with work before or after it are
    // handled separately.
    const Window_Step window_steps[] = {
        {Btn_Prm_Gen, Window_Kind::TFParGen},
        {Btn_Set_BACnet_Access, Window_Kind::TFBACnetAccess},
        {Btn_ModbusM_SetAccess, Window_Kind::TFModbus_Master_Set_Access},
        {Btn_ModbusTCPM_SetAccess, Window_Kind::TFModbus_TCP_Master_Set_Access},
        {Btn_CAN_Rec_Frames, Window_Kind::TFReceiveCAN},
        {Btn_CAN_Send_Frames, Window_Kind::TFTransmitCAN},
        {Btn_CANopen_SDO_Server, Window_Kind::TFSet_SDO_Server_Access},
        {Btn_CANopen_SDO_Client, Window_Kind::TFSet_SDO_Client_Access},
        {Btn_CANopen_PDO, Window_Kind::TFSet_PDO_Access},
        {Btn_DeviceNet_M_Net, Window_Kind::TFDeviceNet_Master_Network},
        {Btn_DeviceNet_Offset, Window_Kind::TFDeviceNet_Master_Define_Offset},
        {Btn_NMEA_Rec_Frames, Window_Kind::TFReceiveNMEA},
        {Btn_NMEA_Send_Frames, Window_Kind::TFTransmitNMEA},
        {Btn_J1939_Rec_Frames, Window_Kind::TFReceiveJ1939},
        {Btn_J1939_Send_Frames, Window_Kind::TFTransmitJ1939},
        {Btn_KNX_Access, Window_Kind::TFKNXAccess},
        {Btn_SNMP_Trap, Window_Kind::TFSNMP_Trap_Access},
        {Btn_DMX_Default, Window_Kind::TFDMXDefVal},
    };
    if (button == Btn_CreateBin) {
        Update_Device();
        return;
    }
    for (const Window_Step& s : window_steps) {
        if (button == s.Button) {
            Show_Window(s.Kind);
            return;
        }
    }
    // These two buttons have captions but no action.
    if (button == Btn_CAN_Rec_Info || button == Btn_CAN_Send_Info) {
        return;
    }
    if (button == Btn_CANopen_EDS) {
        Build_EDS_File();
    } else if (button == Btn_PROFIBUS_GSD) {
        PROFIBUS_GSD_Step(this);
    } else if (button == Btn_PROFINET_XML) {
        PROFINET_XML();
    } else if (button == Btn_SNMP_MIB) {
        SNMP_MIB_Step(this);
    }
}

void TFTrelvaneFirmWare::Build_EDS_File() {
    kt::ui::Build_EDS_File(this);
}

// There are three outcomes: no such window gives a message, a cancel ends quietly, and an accepted
// window is fetched again for the file name it holds, which the file step then uses.
void TFTrelvaneFirmWare::PROFINET_XML() {
    const std::optional<int> result = Windows.Show(Window_Kind::TFProfinetFileName);
    if (!result) {
        Not_Available(Window_Design_Caption(Window_Kind::TFProfinetFileName));
        return;
    }
    if (*result == QDialog::Accepted) {
        if (auto* names = qobject_cast<TFProfinetFileName*>(
                Windows.Window(Window_Kind::TFProfinetFileName))) {
            PROFINET_XML_File_Step(this, names->Name_File_XML);
        }
    }
}

void TFTrelvaneFirmWare::Not_Available(const QString& what) {
    Show_Information(this, Txt_Q(kt::Text_Not_Available).arg(what));
}

// An empty result means the window could not be shown. How the user closed it is ignored, so a
// step that depends on the answer must call Windows.Show itself.
void TFTrelvaneFirmWare::Show_Window(Window_Kind kind, const Show_Args& args) {
    if (!Windows.Show(kind, args)) {
        Not_Available(Window_Design_Caption(kind));
    }
}

// Returns false alike for a missing window and for a cancel, and says nothing in either case.
// After an accept the dialog has done its part and only the status lines need refreshing.
bool TFTrelvaneFirmWare::Create_New_Project() {
    TFNew_Project* dialog = FNew_Project();
    if (!dialog || dialog->Run() != QDialog::Accepted) {
        return false;
    }
    Show_Status();
    return true;
}

bool TFTrelvaneFirmWare::Open_Project() {
    TFOpenConf* dialog = FOpenConf();
    if (!dialog || dialog->Run() != QDialog::Accepted) {
        return false;
    }
    // The dialog only supplies the chosen name; the configuration becomes the active one here, so
    // Show_Status has to come after it.
    Open_Configuration(App(), dialog->Name_Conf);
    Show_Status();
    return true;
}

// Goes through lock, compile, save, check of the bank type and upload window, and stops with a
// message at the first failure. The lock is a local of the method, so it is released on every way
// out and is still held while the upload window is being shown.
void TFTrelvaneFirmWare::Update_Device() {
    const App_State& st = App();
    // The images are written from the files as one writer left them. A folder
    // that is none is left to the compiler to name.
    std::string error;
    std::optional<kt::Configuration_Lock> lock;
    std::error_code ec;
    // The form with an error code does not throw; a path that cannot be examined counts as no
    // folder and is compiled without a lock.
    if (std::filesystem::is_directory(st.Project_Dir, ec)) {
        lock = kt::Configuration_Lock::Take(st.Project_Dir, error);
        if (!lock) {
            Show_Error(this, To_QString(error));
            return;
        }
    }
    Bank_Compiler compiler;
    const auto type =
        compiler.Create_Banks(Bank_Sources{st.File_ParGen, st.File_BACnet_Master_Access});
    // Tests whether there is a result, not its value, so a bank type of 0 is not taken for a
    // failure.
    if (!type) {
        Show_Error(this, To_QString(compiler.Error()));
        return;
    }
    // Stored before saving and checking, so it tells the type of the last successful compile even
    // when a later step stops.
    Bank_Type = *type;
    if (!compiler.Save_Banks(st.Project_Dir, &error)) {
        Show_Error(this, To_QString(error));
        return;
    }
    // Comes after saving: when the type is refused, the images are already in the project folder
    // and just the upload window is withheld.
    if (!Bank_Type_Accepted(Bank_Type)) {
        Show_Error(this, Txt_Q(44));
        return;
    }
    Show_Args args;
    args.Bank_Type = Bank_Type;
    Show_Window(Window_Kind::TFBootTCP, args);
}

// Refreshes texts without loading any, so the caller must have put the new language in force. The
// main window comes first, then the listed windows.
void TFTrelvaneFirmWare::Change_Language() {
    Set_Lang();
    static constexpr Window_Kind order[] = {
        Window_Kind::TFNew_Project,
        Window_Kind::TFOpenConf,
        Window_Kind::TFSoftOptions,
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
    for (Window_Kind k : order) {
        Windows.Set_Lang(k);
    }
}

void TFTrelvaneFirmWare::Set_Files() {
    kt::Set_Files(App());
}

bool TFTrelvaneFirmWare::Save_Setting() {
    std::string message;
    // The message is filled for the failing case and shown there. The kt:: picks the core
    // function, as the member of the same name hides it.
    if (kt::Save_Setting(App(), &message)) {
        return true;
    }
    Show_Error(this, To_QString(message));
    return false;
}

void TFTrelvaneFirmWare::Apply_Timer_Rule() {
    if (App().Enable_Internet && App().Enable_Update) {
        // Calling start() on a running timer would begin its wait again, so accepting the options
        // repeatedly could put a check off for as long as the user keeps doing it.
        if (!Timer_Update->isActive()) {
            Timer_Update->start();
        }
    } else {
        Timer_Update->stop();
    }
}

// Handles one firing and then starts the timer again itself. Stopping first keeps the repeating
// timer from firing during the check, and the next wait counts from the end of this one.
void TFTrelvaneFirmWare::Timer_UpdateTimer() {
    Timer_Update->stop();
    if (In_Busy_Wait()) {
        // Not inside the wait for the updater: ask once it is over.
        Timer_Update->start(Busy_Retry_Ms);
        return;
    }
    if (Check_Version && Check_Version()) {
        LL_Update->setText(To_QString(Announcement_Link(Txt(19), Site_Base_Url())));
        // The link takes the width its text needs (at least its own 294
        // pixels, at most up to the picture buttons); what still does not fit
        // breaks onto more lines, centred on the link's line, instead of
        // being cut or running under the buttons.
        const int room = Btn_Info->x() - LL_Update->x() - 8;
        // Wrapping is switched off before measuring so that the hint is the width on one line; an
        // earlier announcement may have left it on.
        LL_Update->setWordWrap(false);
        const int wanted = LL_Update->sizeHint().width();
        const bool wrap = wanted > room;
        LL_Update->setWordWrap(wrap);
        // A wanted width of 250 gives 294, 298 stays 298, and 420 wraps at 300.
        const int w = wrap ? room : std::max(294, wanted);
        const int h = wrap ? LL_Update->heightForWidth(w) : 17;
        // One line stays at y = 19. Wrapped text is centred around 19 + 8 = 27: a height of 34
        // gives y = 10, while 50 would give 2 and is held at 4 to keep clear of the window's top.
        LL_Update->setGeometry(LL_Update->x(), wrap ? std::max(4, 19 + 17 / 2 - h / 2) : 19, w, h);
        LL_Update->show();
    } else {
        // Also takes away a link that an earlier check had shown.
        LL_Update->hide();
    }
    // From here on the two-hour interval applies, whatever the answer was.
    Timer_Update->setInterval(Next_Check_Ms);
    Timer_Update->start();
}

void TFTrelvaneFirmWare::LL_UpdateLinkClick(const QString& target) {
    Open_Link(target);
}

void TFTrelvaneFirmWare::L_NorlekClick() {
    Open_Link(Home_Page_Link());
}

// The result of saving is ignored, so a settings file that cannot be written brings a message but
// does not keep the window open.
void TFTrelvaneFirmWare::closeEvent(QCloseEvent* event) {
    Save_Setting();
    QWidget::closeEvent(event);
}

// Installed on the address label alone. Enter and Leave are passed on after the font is changed,
// while a left release is consumed because it has been handled as a click; releases of other
// buttons go the normal way.
bool TFTrelvaneFirmWare::eventFilter(QObject* watched, QEvent* event) {
    // The address underlines itself under the pointer, as a link does.
    if (watched == L_Norlek &&
        (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont f = L_Norlek->font();
        f.setUnderline(event->type() == QEvent::Enter);
        L_Norlek->setFont(f);
    }
    if (watched == L_Norlek && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        L_NorlekClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kt::ui

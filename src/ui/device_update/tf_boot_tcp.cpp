/*
 * Guides the user through a two-page device update: a connection check on the typed address, then
 * the choice of images and the run of an external updater. Both long operations run inside a click
 * handler and process events meanwhile, so other handlers can be entered before the first one
 * returns. The flags checking_ and updating_ guard against that, and reject() consults them too.
 * Esegui_Ping carries the result of the check from page 1 to Next, while the update handler
 * validates the boxes again before it starts anything.
 */
#include "device_update/tf_boot_tcp.h"

#include "common/busy_wait.h"
#include "common/fit_text.h"
#include "common/messages.h"
#include "common/ui_text.h"
#include "device_update/update_messages.h"
#include "device_update/valid_ip.h"
#include "shell/app_state.h"
#include "texts/extra_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace kt::ui {

namespace {

constexpr int Client_Width = 350;
constexpr int Client_Height = 233;

const QColor Found_Color(0, 128, 0);
const QColor Not_Found_Color(255, 0, 0);

} // namespace

// The real echo client, check clock and program launcher are installed here; the setters in the
// header can exchange them before a check or an update starts.
TFBootTCP::TFBootTCP(QWidget* parent)
    : TF_Base_Dialog(parent), echo_(std::make_unique<System_Echo_Client>()),
      clock_(Default_Check_Hooks()), launch_(&Start_Program) {
    setObjectName(QStringLiteral("TFBootTCP"));

    auto label = [this](const char* name, int x, int y, int w, int h) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, y, w, h);
        return l;
    };
    auto box = [this](const char* name, int x) {
        auto* e = new QLineEdit(QStringLiteral("0"), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(x, 97, 41, 21);
        return e;
    };
    // The owner is a parameter because Ping sits on the window itself, while the bottom buttons
    // belong to P_Button and use its coordinates. With autoDefault off, Enter in an address box
    // does not press one of these buttons.
    auto button = [](QWidget* owner, const char* name, int x, int y, int w) {
        auto* b = new QPushButton(owner);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, y, w, 28);
        b->setAutoDefault(false);
        return b;
    };
    auto check = [this](const char* name, int x, int y) {
        auto* c = new QCheckBox(this);
        c->setObjectName(QString::fromLatin1(name));
        // The width runs to 8 pixels before the right edge: 350 - 36 - 8 = 306 for the outer boxes
        // and 350 - 56 - 8 = 286 for the indented ones.
        c->setGeometry(x, y, Client_Width - x - 8, 21);
        c->setChecked(true);
        return c;
    };

    // Page 1.
    L_IP_Address = label("L_IP_Address", 16, 75, Client_Width - 24, 17);
    E_IP1 = box("E_IP1", 35);
    E_IP2 = box("E_IP2", 91);
    E_IP3 = box("E_IP3", 147);
    E_IP4 = box("E_IP4", 203);
    Label2 = label("Label2", 83, 105, 6, 13);
    Label3 = label("Label3", 139, 105, 6, 13);
    Label4 = label("Label4", 195, 105, 6, 13);
    for (QLabel* dot : {Label2, Label3, Label4}) {
        dot->setText(QStringLiteral("."));
    }
    L_Ping = label("L_Ping", 16, 136, Client_Width - 24, 17);
    Btn_Ping = button(this, "Btn_Ping", 35, 155, 110);
    LPing = label("LPing", 151, 163, Client_Width - 151 - 4, 17);

    // Page 2.
    L_Options = label("L_Options", 16, 75, Client_Width - 24, 17);
    CB_Firmware = check("CB_Firmware", 36, 96);
    CB_Read_Firm = check("CB_Read_Firm", 56, 119);
    CB_Conf = check("CB_Conf", 36, 142);
    CB_Read_Conf = check("CB_Read_Conf", 56, 165);

    Btn_Cancel = button(P_Button, "Btn_Cancel", 16, 6, 110);
    Btn_Next = button(P_Button, "Btn_Next", 134, 6, 110);
    // Covers the place of Cancel and Next together: from 16 to 134 + 110 = 244, which is 228 wide.
    // The overlap is harmless because Show_Page never shows them at the same time.
    Btn_Update = button(P_Button, "Btn_Update", 16, 6, 228);

    // The fourth box gets no filter, as there is no further box for a "." to lead to.
    for (QLineEdit* e : {E_IP1, E_IP2, E_IP3}) {
        e->installEventFilter(this);
    }
    // A check's answer belongs to the address it was given: another address
    // clears it from sight (the address is checked again before the update).
    for (QLineEdit* e : {E_IP1, E_IP2, E_IP3, E_IP4}) {
        connect(e, &QLineEdit::textChanged, this, [this] {
            // While a check runs the label holds its progress text, which an edit must not wipe.
            // Only the label is cleared here; Esegui_Ping keeps its value.
            if (!checking_) {
                LPing->clear();
            }
        });
    }
    connect(Btn_Ping, &QPushButton::clicked, this, &TFBootTCP::Btn_PingClick);
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootTCP::Btn_NextClick);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootTCP::Btn_UpdateClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBootTCP::reject);

    Bind_Text(this, 2300);
    Bind_Text(L_SW_Desc, 2300);
    Bind_Text(L_Ping, 2302);
    Bind_Text(Btn_Ping, 2303);
    Bind_Text(Btn_Cancel, 2304);
    Bind_Text(Btn_Next, 2305);
    Bind_Text(L_Options, 2306);
    Bind_Text(CB_Firmware, 2307);
    Bind_Text(CB_Read_Firm, 2308);
    Bind_Text(CB_Conf, 2309);
    Bind_Text(CB_Read_Conf, 2310);
    Bind_Text(Btn_Update, 2311);

    Set_Client_Size(Client_Width, Client_Height);
    Set_Lang();
    Show_Page(1);
}

bool TFBootTCP::FormShow() {
    Show_Page(1);
    LPing->clear();
    const std::string& last = App().Last_IP_Address;
    if (!last.empty()) {
        // If the stored address is empty or refused, the boxes keep what they held, which is "0"
        // in each of them for a new window.
        if (const auto parts = Valid_IP(last)) {
            E_IP1->setText(To_QString(parts->Text[0]));
            E_IP2->setText(To_QString(parts->Text[1]));
            E_IP3->setText(To_QString(parts->Text[2]));
            E_IP4->setText(To_QString(parts->Text[3]));
        }
    }
    L_IP_Address->setText(Txt_Q(2301) + QStringLiteral(" DV30418"));
    // A success from an earlier showing does not count: Next demands a new check each time the
    // window opens.
    Esegui_Ping = false;
    return true;
}

// Each listed widget belongs to exactly one page, so a new widget must be added to one of the two
// lists or it stays visible on both. Cancel is on page 1 only; page 2 is left through the window's
// own closing, which ends in reject().
void TFBootTCP::Show_Page(int page) {
    page_ = page;
    const bool first = page == 1;
    for (QWidget* w :
         std::initializer_list<QWidget*>{L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, Label2, Label3,
                                         Label4, L_Ping, Btn_Ping, LPing, Btn_Cancel, Btn_Next}) {
        w->setVisible(first);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf,
                                                      CB_Read_Conf, Btn_Update}) {
        w->setVisible(!first);
    }
}

std::string TFBootTCP::Address_Text() const {
    return Join_IP({To_Std(E_IP1->text()), To_Std(E_IP2->text()), To_Std(E_IP3->text()),
                    To_Std(E_IP4->text())});
}

Update_Options TFBootTCP::Options() const {
    return {CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(),
            CB_Read_Conf->isChecked()};
}

std::string TFBootTCP::Parameter_Text() const {
    const App_State& st = App();
    return Build_Update_Parameters({To_Std(E_IP1->text()), To_Std(E_IP2->text()),
                                    To_Std(E_IP3->text()), To_Std(E_IP4->text())},
                                   Options(), Bank_Type_Update, Firmware_Image_Path(st.Master_Dir),
                                   Images_Folder(st.Project_Dir));
}

void TFBootTCP::Show_Check_Result(const QString& text, std::optional<bool> found) {
    QPalette pal = LPing->palette();
    // The empty case must be tested first, since reading the value of an empty optional is
    // undefined.
    pal.setColor(QPalette::WindowText, !found ? palette().color(QPalette::WindowText)
                                       : *found ? Found_Color
                                                : Not_Found_Color);
    LPing->setPalette(pal);
    // Beside the Ping button; a longer answer takes a smaller font or a
    // second line.
    Fit_Label_Into(LPing, text, QRect(151, 163, Client_Width - 151 - 4, 17), 34);
}

void TFBootTCP::Btn_PingClick() {
    if (checking_ || updating_) {
        return; // one check at a time
    }
    // Set before any event is processed, so a second click on Ping that arrives during the check
    // returns at the top. The old results are cleared as well, so a check that ends without
    // success cannot leave an earlier one standing.
    checking_ = true;
    stop_check_ = false;
    Esegui_Ping = false;
    ping_ = 0;
    // Next waits for the answer.
    Show_Check_Result(Txt_Q(Text_Checking), std::nullopt);
    Btn_Next->setEnabled(false);
    // Paints the label at once; otherwise the text would wait until events are next processed.
    LPing->repaint();

    // Works on a copy, so the stored clock stays free of the two hooks added here, which belong to
    // this window. Processing events keeps the window alive, and it is also how a Cancel click
    // gets through to set stop_check_.
    Check_Hooks hooks = clock_;
    hooks.Process_Events = [] { QCoreApplication::processEvents(); };
    hooks.Stop_Requested = [this] { return stop_check_; };
    // The address is passed as text and also as a function, so the check can compare the boxes as
    // they are now with the address it began with.
    const Check_Outcome out = Run_Connection_Check(
        *echo_, Address_Text(), [this] { return Address_Text(); }, hooks);
    checking_ = false;
    Btn_Next->setEnabled(true);

    // Only Found opens the way to page 2. Not_Found sets ping_ to 2, while Error leaves it at 0,
    // because no reply status was obtained.
    switch (out.Result) {
    case Check_Result::Found:
        ping_ = 1;
        Esegui_Ping = true;
        Show_Check_Result(Txt_Q(2312), true);
        break;
    case Check_Result::Not_Found:
        ping_ = 2;
        Show_Check_Result(Txt_Q(2313), false);
        break;
    case Check_Result::Error:
        Show_Check_Result(Txt_Q(2314), false);
        break;
    }
}

void TFBootTCP::Btn_NextClick() {
    if (checking_) {
        return; // the check in progress decides
    }
    if (!Esegui_Ping) {
        Show_Error(this, Txt_Q(2315));
        return;
    }
    Show_Page(2);
    // Stores the box texts as they stand at this click, for FormShow to put back at the next
    // opening.
    App().Last_IP_Address = Address_Text();
}

void TFBootTCP::Btn_UpdateClick() {
    if (updating_) {
        return;
    }
    const App_State& st = App();
    // The boxes stay editable after the check: what they hold now is checked again.
    const std::string refused =
        Check_Before_Update({To_Std(E_IP1->text()), To_Std(E_IP2->text()), To_Std(E_IP3->text()),
                             To_Std(E_IP4->text())},
                            Options(), Images_Folder(st.Project_Dir));
    if (!refused.empty()) {
        Show_Error(this, To_QString(refused));
        return; // nothing starts
    }
    const std::filesystem::path program =
        Updater_Program_Path(st.App_Dir, To_Path(QCoreApplication::applicationDirPath()));
    // Only builds the text. The checks on both sides of it return before the busy state is
    // entered, so they have nothing to restore.
    const std::string parameters = Parameter_Text();
    if (const std::string missing =
            Missing_Firmware_Message(Options(), Firmware_Image_Path(st.Master_Dir));
        !missing.empty()) {
        Show_Error(this, To_QString(missing));
        return;
    }

    // Busy: no input is handled until the updater ends, but the windows repaint.
    updating_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Btn_Update->setEnabled(false);
    Btn_Update->setText(Txt_Q(Text_Updater_Running));
    Btn_Update->repaint();
    Wait_Options wait;
    wait.Limit = wait_limit_;
    wait.Capture_Error_Output = true;
    wait.While_Waiting = [] {
        // Repaints and timers are handled, but mouse and key events are held back.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The lambda limits the life of the busy scope to the launch itself, so it has ended before
    // any message box opens.
    const Launch_Result result = [&] {
        const Busy_Wait_Scope busy;
        return launch_(program, parameters, false, wait);
    }();
    // Cursor, button and flag are restored before the result is shown, so the user meets the
    // message box with a normal cursor. Each setOverrideCursor needs exactly one restore, as Qt
    // keeps them on a stack.
    QApplication::restoreOverrideCursor();
    Btn_Update->setText(Txt_Q(2311));
    Btn_Update->setEnabled(true);
    updating_ = false;

    // A message that is neither an error nor an information opens no box.
    const Launch_Message message = Updater_Result_Message(result, Address_Text());
    if (message.Kind == Launch_Message_Kind::Error) {
        Show_Error(this, To_QString(message.Text));
    } else if (message.Kind == Launch_Message_Kind::Information) {
        Show_Information(this, To_QString(message.Text));
    }
}

// Cancel is connected here, and QDialog sends Escape and the close button here too. A running
// update blocks closing. A running check is only asked to stop: the window closes now, and the
// check ends when it next looks at the flag.
void TFBootTCP::reject() {
    if (updating_) {
        return;
    }
    if (checking_) {
        stop_check_ = true;
    }
    TF_Base_Dialog::reject();
}

bool TFBootTCP::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QStringLiteral(".")) {
        QLineEdit* next = nullptr;
        if (watched == E_IP1) {
            next = E_IP2;
        } else if (watched == E_IP2) {
            next = E_IP3;
        } else if (watched == E_IP3) {
            next = E_IP4;
        }
        if (next != nullptr) {
            if (next->isEnabled() && next->isVisible()) {
                // With the Tab reason a line edit selects its whole content, so the next digit
                // replaces the old number instead of being added to it.
                next->setFocus(Qt::TabFocusReason);
            }
            return true; // the "." itself is discarded
        }
    }
    return TF_Base_Dialog::eventFilter(watched, event);
}

} // namespace kt::ui

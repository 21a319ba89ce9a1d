/*
 * Builds the frame a dialog window stands in and fits its layout to the room on the screen. Text
 * bindings are kept as setter closures that Set_Lang replays in the order they were declared.
 * Set_Client_Size records the wanted size, and Fit_To_Screen then picks one of three outcomes: a
 * resizable window with a fill control, a fixed window at full size, or a fixed window with a
 * scrolled layout. The move into the scrolled content is one-way, and showEvent repeats it for
 * controls added later. Place_Panels follows each sizing, because the panels have no layout
 * manager.
 */
#include "base_dialog.h"

#include "fit_text.h"
#include "tab_order.h"
#include "ui_text.h"

#include <algorithm>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSizeGrip>
#include <QStyle>

namespace kt::ui {

namespace {

/// The frame a window manager adds around a window that has not been shown
/// yet (a title bar and thin borders).
constexpr QSize Frame_Allowance(8, 32);

// The function-local static is built at first use, so the code can be set or read at any point of
// the start. Setter and getter share this one string.
QString& Sw_Code_Storage() {
    static QString code = QStringLiteral("KT30418");
    return code;
}

} // namespace

// The constructor copies the code into L_SW_Code, so a window that already exists keeps the code
// it was created with.
void TF_Base_Dialog::Set_Default_SW_Code(const QString& code) {
    Sw_Code_Storage() = code;
}

QString TF_Base_Dialog::Default_SW_Code() {
    return Sw_Code_Storage();
}

TF_Base_Dialog::TF_Base_Dialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Window_Color());
    setPalette(pal);
    setAutoFillBackground(true);

    P_Title = new QWidget(this);
    P_Title->setObjectName(QStringLiteral("P_Title"));
    L_SW_Code = new QLabel(P_Title);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    QFont code_font = L_SW_Code->font();
    // Place_Panels gives this label a fixed 38 pixels, so the font is sized in pixels too and does
    // not grow with the screen's logical density.
    code_font.setPixelSize(28);
    code_font.setBold(true);
    L_SW_Code->setFont(code_font);
    QPalette grey = L_SW_Code->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    L_SW_Code->setPalette(grey);
    L_SW_Code->setText(Default_SW_Code());

    L_SW_Desc = new QLabel(P_Title);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));

    P_Button = new QWidget(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    // Tab reaches the panel's buttons after everything above it, also when the
    // content above scrolls.
    P_Button->setProperty(Tab_Last_Property, true);
}

// The order of the tests matters: L_SW_Desc is itself a QLabel and Wrapping_Button is itself a
// QAbstractButton, so the special cases must come before the general ones. The setters hold bare
// pointers, so a bound control must live as long as Set_Lang can be called.
void TF_Base_Dialog::Bind_Text(QWidget* w, int index) {
    if (w == this) {
        Bind_Setter([this](const QString& t) { setWindowTitle(t); }, index);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        Bind_Setter([g](const QString& t) { g->setTitle(t); }, index);
    } else if (w == L_SW_Desc) {
        // The window's description line: smaller, else shortened, never cut.
        Bind_Setter([this](const QString& t) { Fit_Label_Text(L_SW_Desc, t); }, index);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        Bind_Setter([l](const QString& t) { l->setText(t); }, index);
    } else if (auto* fitted = qobject_cast<Wrapping_Button*>(w)) {
        Bind_Setter([fitted](const QString& t) { fitted->Set_Caption(t); }, index);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // A caption too long for its button is drawn a little smaller.
        Bind_Setter([b](const QString& t) { Fit_Button_Text(b, t); }, index);
    } else {
        Bind_Setter([w](const QString& t) { w->setWindowTitle(t); }, index);
    }
}

void TF_Base_Dialog::Bind_Fitted_Text(QLabel* l, int index, bool lines) {
    if (!lines) {
        Bind_Setter([l](const QString& t) { Fit_Label_Text(l, t); }, index);
        return;
    }
    // The place is taken now and kept in the setter, because Fit_Label_Into may move and resize
    // the label; reading the geometry at each change of language would start from the last result.
    // A label 17 pixels high may grow to 2 * 17 - 4 = 30 pixels.
    const QRect place = l->geometry();
    Bind_Setter(
        [l, place](const QString& t) { Fit_Label_Into(l, t, place, 2 * place.height() - 4); },
        index);
}

void TF_Base_Dialog::Bind_Hint(QWidget* w, int index) {
    Bind_Setter([w](const QString& t) { w->setToolTip(t); }, index);
}

void TF_Base_Dialog::Bind_Setter(std::function<void(const QString&)> set, int index) {
    texts_.push_back({std::move(set), index});
}

void TF_Base_Dialog::Set_Lang() {
    for (const Text_Binding& b : texts_) {
        b.Set(Txt_Q(b.Index));
    }
}

QPushButton* TF_Base_Dialog::Add_Panel_Button(const char* name, int left, int width, int height) {
    auto* b = new QPushButton(P_Button);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, 6, width, height);
    // Inside a QDialog a push button is auto-default unless told otherwise. Switching that off
    // leaves the handling of Enter to keyPressEvent.
    b->setAutoDefault(false);
    return b;
}

// Changing window flags hides a window that is already shown, so this belongs to the set-up before
// the first showing. The sizes themselves change at the next Fit_To_Screen.
void TF_Base_Dialog::Allow_Resize(QWidget* fill) {
    fill_ = fill;
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
}

void TF_Base_Dialog::Set_Client_Size(int width, int height) {
    client_ = QSize(width, height);
    Fit_To_Screen();
}

// The answer can change from the window to the scrolled content after a Set_Client_Size, so ask
// again instead of keeping the pointer.
QWidget* TF_Base_Dialog::Content() {
    return content_ != nullptr ? content_ : this;
}

QSize TF_Base_Dialog::Room_On_Screen(const QWidget* window, const QScreen* screen) {
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Before the first showing the frame geometry has no borders yet and the difference is zero,
    // so the allowance stands in: a free area of 1366 x 728 leaves 1358 x 696.
    QSize frame = window->frameGeometry().size() - window->size();
    if (!window->isVisible()) {
        frame = frame.expandedTo(Frame_Allowance);
    }
    return screen->availableGeometry().size() - frame;
}

void TF_Base_Dialog::Place_On_Screen(QWidget* window, bool centre) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    QSize frame = window->frameGeometry().size();
    if (!window->isVisible()) {
        frame = frame.expandedTo(window->size() + Frame_Allowance);
    }
    QPoint at = window->pos();
    if (centre) {
        at = area.topLeft() + QPoint((area.width() - frame.width()) / 2,
                                     (area.height() - frame.height()) / 2);
    }
    // Never past the right or bottom edge, and never before the left or top
    // edge: a window larger than the area keeps its top left corner in sight.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    // QRect::bottom() is the last row inside the area, hence the + 1. With an area from 0 to 727
    // and a frame 800 high the inner value is -72, and the outer max brings it back to 0.
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    if (at != window->pos()) {
        window->move(at);
    }
}

void TF_Base_Dialog::Fit_To_Screen() {
    const int width = client_.width();
    const int height = client_.height();
    const QSize room = Room_On_Screen(this, screen());
    if (fill_ != nullptr) {
        // The fill control takes what the screen leaves.
        const QSize shown(std::min(width, room.width()), std::min(height, room.height()));
        // The minimum may not exceed the opening size, or the window would be forced larger than
        // its screen allows. A 400 x 300 window gets a minimum of 400 x 240.
        setMinimumSize(std::min(shown.width(), 480), std::min(shown.height(), 240));
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(shown);
        Place_Panels(shown.width(), shown.height());
        return;
    }
    // Once the content exists, the controls live in it and do not return to the window, so even a
    // layout that fits again takes the scrolled path below.
    if (content_ == nullptr && width <= room.width() && height <= room.height()) {
        setFixedSize(width, height);
        Place_Panels(width, height);
        if (isVisible()) {
            Place_On_Screen(this, false);
        }
        return;
    }
    // The layout scrolls between the top of the window and the button panel.
    Move_Into_Content();
    const int panel = button_panel_height_;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    int shown_width = std::min(width, room.width());
    int shown_height = std::min(height, room.height());
    const bool across = width > shown_width;
    const bool down = height > shown_height;
    // The vertical bar needs width of its own, or it would cover the layout and force a horizontal
    // bar as well. A 600 x 900 layout in a room of 1358 x 696 with a 17-pixel bar opens at 617 x
    // 696.
    if (down) {
        shown_width = std::min(width + bar, room.width());
    }
    if (across || shown_width < width) {
        shown_height = std::min(height + bar, room.height());
    }
    content_->setFixedSize(width, height - panel);
    setFixedSize(shown_width, shown_height);
    scroll_->setGeometry(0, 0, shown_width, shown_height - panel);
    // The full layout size is passed, not the shown one: the title panel spans the scrolled
    // content, while the button panel takes its place from the window itself.
    Place_Panels(width, height);
    if (isVisible()) {
        Place_On_Screen(this, false); // grown while shown: still all on the screen
    }
}

// Can be called repeatedly: the scroll area is made once, and later calls just collect controls
// that have since been added to the window. setWidget makes the scroll area the owner of content_.
void TF_Base_Dialog::Move_Into_Content() {
    if (scroll_ == nullptr) {
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("Scroll_Client"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setFocusPolicy(Qt::NoFocus);
        content_ = new QWidget;
        content_->setObjectName(QStringLiteral("Client"));
        content_->setAutoFillBackground(true);
        scroll_->setWidget(content_);
        scroll_->show();
    }
    const QObjectList kids = children(); // a copy: the loop moves them away
    for (QObject* o : kids) {
        auto* w = qobject_cast<QWidget*>(o);
        // Child windows must stay windows, since setParent would turn them into plain controls
        // inside the content. The size grip and the button panel belong to the window's edge and
        // do not scroll.
        if (w == nullptr || w == scroll_ || w == P_Button || w->isWindow() ||
            qobject_cast<QSizeGrip*>(w) != nullptr) {
            continue;
        }
        // Read before setParent, which hides the widget and moves it to 0, 0. A control that was
        // never shown also reports isHidden, so only one hidden by an explicit call stays hidden.
        const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
        const QRect place = w->geometry();
        w->setParent(content_);
        w->setGeometry(place);
        w->setVisible(!hidden);
    }
    P_Button->raise();
}

void TF_Base_Dialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (fill_ != nullptr) {
        Place_Panels(width(), height());
    }
}

void TF_Base_Dialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
        focused != nullptr && focused->isEnabled()) {
        focused->click();
        return;
    }
    // The search goes through the whole tree by object name, so the button is found inside
    // P_Button as well.
    auto* ok = findChild<QPushButton*>(QStringLiteral("Btn_OK"));
    if (ok != nullptr && ok->isVisible() && ok->isEnabled()) {
        ok->click();
        return;
    }
    // QDialog's handler is bypassed here, as it could press a default button.
    event->ignore();
}

void TF_Base_Dialog::Place_Panels(int width, int height) {
    if (fill_ != nullptr) {
        const int top = fill_->y();
        fill_->setGeometry(0, top, width, std::max(0, height - top - Button_Panel_Height));
    }
    P_Title->setGeometry(0, 0, width, Title_Panel_Height);
    L_SW_Code->setGeometry(8, 2, width - 16, 38);
    L_SW_Desc->setGeometry(10, 42, width - 20, 20);
    const int panel = button_panel_height_;
    if (content_ != nullptr) {
        // Fixed under the scrolled content, across the window.
        P_Button->setGeometry(0, this->height() - panel, this->width(), panel);
    } else {
        P_Button->setGeometry(0, height - panel, width, panel);
    }
    // The panels go to the back so that controls a window places over them in client coordinates
    // stay visible and clickable. In scrolled mode P_Button must stay in front of the scroll area.
    P_Title->lower();
    if (content_ == nullptr) {
        P_Button->lower();
    }
}

int TF_Base_Dialog::Run() {
    if (!FormShow()) {
        return QDialog::Rejected;
    }
    // Placed after FormShow, which may still change the window's size.
    Place_On_Screen(this, true);
    return exec();
}

// The order counts: late controls are moved first, and the Tab chain is built last, from the final
// positions.
void TF_Base_Dialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (content_ != nullptr) {
        Move_Into_Content(); // controls the window made after it was sized
    }
    Place_On_Screen(this, false);
    Order_Tab_By_Layout(this);
}

} // namespace kt::ui

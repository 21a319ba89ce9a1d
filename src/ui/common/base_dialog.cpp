#include "base_dialog.h"

#include "fit_text.h"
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

namespace kt::ui {

namespace {

QString& Sw_Code_Storage() {
    static QString code = QStringLiteral("KT30418");
    return code;
}

} // namespace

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
}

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
    b->setAutoDefault(false);
    return b;
}

void TF_Base_Dialog::Allow_Resize(QWidget* fill) {
    fill_ = fill;
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
}

void TF_Base_Dialog::Set_Client_Size(int width, int height) {
    if (fill_ != nullptr) {
        setMinimumSize(std::min(width, 480), std::min(height, 240));
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(width, height);
    } else {
        setFixedSize(width, height);
    }
    Place_Panels(width, height);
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
    auto* ok = findChild<QPushButton*>(QStringLiteral("Btn_OK"));
    if (ok != nullptr && ok->isVisible() && ok->isEnabled()) {
        ok->click();
        return;
    }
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
    P_Button->setGeometry(0, height - Button_Panel_Height, width, Button_Panel_Height);
    P_Title->lower();
    P_Button->lower();
}

int TF_Base_Dialog::Run() {
    if (!FormShow()) {
        return QDialog::Rejected;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    return exec();
}

void TF_Base_Dialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (y() < 0) {
        move(x(), 0);
    }
}

} // namespace kt::ui

/*
 * Asks for a name and creates a configuration from it. The OK button and the Enter key in
 * E_New_Proj both lead to Btn_OKClick, which hands the text to Create_Configuration. The dialog
 * closes with accept only when that succeeds.
 */
#include "new_project.h"

#include "common/messages.h"
#include "common/ui_text.h"
#include "projects/configurations.h"
#include "shell/app_state.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kt::ui {

TFNew_Project::TFNew_Project(QWidget* parent) : TF_Base_Dialog(parent) {
    setObjectName(QStringLiteral("TFNew_Project"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 70, 297, 18);
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 94, 297, 21);
    E_New_Proj->installEventFilter(this);

    Btn_OK = new QPushButton(P_Button);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(85, 6, 100, 28);
    Btn_Cancel = new QPushButton(P_Button);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGeometry(203, 6, 100, 28);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Bind_Text(this, 100);
    Bind_Text(L_SW_Desc, 101);
    Bind_Text(Label1, 102);
    Bind_Text(Btn_OK, 103);
    Bind_Text(Btn_Cancel, 104);

    L_SW_Code->setText(To_QString(App().SW_Code));
    Set_Client_Size(331, 162);
    Set_Lang();
}

bool TFNew_Project::FormShow() {
    E_New_Proj->clear();
    E_New_Proj->setFocus();
    return true;
}

void TFNew_Project::Btn_OKClick() {
    const std::string message = Create_Configuration(App(), To_Std(E_New_Proj->text()));
    // An empty message means success. After an error the typed text stays in the field, so it can
    // be corrected and sent again.
    if (!message.empty()) {
        Show_Error(this, To_QString(message));
        return;
    }
    accept();
}

bool TFNew_Project::eventFilter(QObject* watched, QEvent* event) {
    if (watched == E_New_Proj && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true keeps the
        // key from the dialog, where it could press a default button as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Btn_OKClick();
            return true;
        }
    }
    return TF_Base_Dialog::eventFilter(watched, event);
}

} // namespace kt::ui

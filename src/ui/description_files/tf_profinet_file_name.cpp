/*
 * Builds the window that composes a PROFINET file name from a fixed prefix, the user's text and a
 * date suffix. The constructor reads the date through Today() and keeps the suffix in a label;
 * Btn_OK_Click later reads that label, not the clock. Remember_Start_Date has to run before the
 * window is built if the suffix is to show the start date.
 */
#include "description_files/tf_profinet_file_name.h"

#include "common/ui_text.h"
#include "family/profinet/profinet_name.h"
#include "shell/app_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kt::ui {

std::function<QDate()>& TFProfinetFileName::Today() {
    static std::function<QDate()> today = [] { return QDate::currentDate(); };
    return today;
}

void TFProfinetFileName::Remember_Start_Date() {
    // The date is taken first and captured by value. A function that called Today() from inside
    // its own replacement would call itself without end. A second call changes nothing, since it
    // reads the pinned date.
    const QDate start = Today()();
    Today() = [start] { return start; };
}

TFProfinetFileName::TFProfinetFileName(QWidget* parent) : TF_Base_Dialog(parent) {
    setObjectName(QStringLiteral("TFProfinetFileName"));
    auto label = [this](const char* name, int left, int top) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->move(left, top);
        return l;
    };
    L_Select_Name = label("L_Select_Name", 16, 70);
    L_FixPart_1 = label("L_FixPart_1", 16, 107);
    L_XML_Fix1 = label("L_XML_Fix1", 16, 126);
    L_UsedPart = label("L_UsedPart", 179, 107);
    L_FixPart_2 = label("L_FixPart_2", 447, 107);
    L_XML_Fix2 = label("L_XML_Fix2", 447, 126);
    E_XML_User = new QLineEdit(this);
    E_XML_User->setObjectName(QStringLiteral("E_XML_User"));
    E_XML_User->setGeometry(179, 123, 267, 21);

    Btn_OK = Add_Panel_Button("Btn_OK", 16, 110);
    Btn_Cancel = Add_Panel_Button("Btn_Cancel", 134, 110);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OK_Click(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Bind_Text(this, 2200);
    Bind_Text(L_SW_Desc, 2201);
    Bind_Text(L_Select_Name, 2202);
    Bind_Text(L_FixPart_1, 2203);
    Bind_Text(L_UsedPart, 2204);
    Bind_Text(L_FixPart_2, 2205);
    Bind_Text(Btn_OK, 2206);
    Bind_Text(Btn_Cancel, 2207);

    L_SW_Code->setText(To_QString(App().SW_Code));
    Set_Client_Size(540, 205);
    L_XML_Fix1->setText(QString::fromLatin1(Profinet_Fixed_Prefix));
    const QDate today = Today()();
    L_XML_Fix2->setText(
        To_QString(Profinet_Date_Suffix(today.year(), today.month(), today.day())));
    Set_Lang();
    // adjustSize measures the text a label holds at that moment, so it follows Set_Lang and the
    // filling of both fixed parts.
    for (QLabel* l : {L_Select_Name, L_FixPart_1, L_XML_Fix1, L_UsedPart, L_FixPart_2, L_XML_Fix2}) {
        l->adjustSize();
    }
}

void TFProfinetFileName::Btn_OK_Click() {
    // The suffix comes from the label, so the name matches what the user saw even if midnight has
    // passed. The name is stored before accept() because the caller reads it once the dialog has
    // closed; Cancel leaves the earlier value in place.
    Name_File_XML = Compose_Profinet_Name(To_Std(E_XML_User->text()), To_Std(L_XML_Fix2->text()));
    accept();
}

} // namespace kt::ui

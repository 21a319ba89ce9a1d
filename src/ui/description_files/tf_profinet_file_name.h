#pragma once
// The PROFINET description file name: a fixed prefix, the part the user types
// and a date suffix. The suffix is the date of the window's creation (at program
// start) and stays as it is for the whole run.

#include "common/base_dialog.h"

#include <QDate>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kt::ui {

class TFProfinetFileName : public TF_Base_Dialog {
    Q_OBJECT
public:
    explicit TFProfinetFileName(QWidget* parent = nullptr);

    /// Today's date as the window reads it at creation; tests replace it.
    static std::function<QDate()>& Today();
    /// Pins Today() to the date it gives now: the program calls it at start, so
    /// that a window built later in the run still shows the start date.
    static void Remember_Start_Date();

    /// Composes Name_File_XML from the user part and closes with OK.
    void Btn_OK_Click();

    /// The composed file name, read by the main window after OK.
    std::string Name_File_XML;

    QLabel* L_Select_Name;
    QLabel* L_FixPart_1;
    QLabel* L_XML_Fix1;
    QLabel* L_UsedPart;
    QLineEdit* E_XML_User;
    QLabel* L_FixPart_2;
    QLabel* L_XML_Fix2;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace kt::ui

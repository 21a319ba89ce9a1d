#pragma once
// Step 1: create a new, empty configuration and make it the active one.

#include "common/base_dialog.h"

class QLineEdit;
class QPushButton;

namespace kt::ui {

class TFNew_Project : public TF_Base_Dialog {
    Q_OBJECT
public:
    explicit TFNew_Project(QWidget* parent = nullptr);

    bool FormShow() override;
    /// Creates the configuration typed in E_New_Proj; on an error shows it and
    /// stays open.
    void Btn_OKClick();

    QLabel* Label1;
    QLineEdit* E_New_Proj;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kt::ui

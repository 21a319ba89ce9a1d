#pragma once
// Step 1: choose one of the existing configurations; the main window makes the
// chosen one active after OK.

#include "common/base_dialog.h"

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace kt::ui {

class TFOpenConf : public TF_Base_Dialog {
    Q_OBJECT
public:
    explicit TFOpenConf(QWidget* parent = nullptr);

    /// Lists the configurations anew and preselects the active one (else the
    /// first).
    bool FormShow() override;
    void Load_Existing_Configuration();
    int Search_Open_Conf(const std::string& name) const;
    void ListBox1Click();

    std::vector<std::string> SL;
    std::string Name_Conf;

    QLabel* Label1;
    QListWidget* ListBox1;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace kt::ui

#pragma once
// The options dialog: the language of the user interface (six languages per
// page, picked with a click on a flag or a name and applied to every window at
// once), the internet connection with the new-version check, and two table
// settings. OK stores the choices in the process-wide settings.

#include "common/base_dialog.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace kt::ui {

class TFSoftOptions : public TF_Base_Dialog {
    Q_OBJECT
public:
    explicit TFSoftOptions(QWidget* parent = nullptr);

    void Set_Lang() override;
    bool FormShow() override;

    void Create_Lang_List();
    void Update_Lang_Page(int page);
    /// Previous (`next` false) or next page.
    void Btn_NextClick(bool next);
    /// A click on the picture or the label of slot 1..6.
    void LangClick(int slot);
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void Btn_OKClick();

    /// Runs the main window's Change_Language (set by the main window).
    std::function<void()> Change_Language;
    /// The version question; Check_Version of the core unless a test replaces it.
    std::function<bool()> Check_Version;

    std::vector<std::string> SL_Languages;
    int Show_Page = 1;
    std::string Language_In_Use;

    QTabWidget* PC_Options;
    QWidget* TS_Language;
    QWidget* TS_Con_Options;
    QWidget* TS_Soft_Settings;
    QLabel* L_Sel_Lang;
    std::array<QLabel*, 6> I_L{};
    std::array<QLabel*, 6> L_L{};
    QPushButton* Btn_Prev;
    QPushButton* Btn_Next;
    QLabel* L_Page_Lang;
    QCheckBox* CB_En_Con;
    QCheckBox* CB_Update;
    QPushButton* Btn_Check_Update;
    QLabel* LL_Check_Update;
    QCheckBox* CB_Soft_Set_Jump_Table;
    QCheckBox* CB_DoubleClick_Auto_Size;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show_Page_Label(int page, int pages);
    bool list_built_ = false;
};

} // namespace kt::ui

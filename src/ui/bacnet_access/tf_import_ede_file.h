#pragma once
// "Import BACnet EDE File": lists the objects of an EDE file with the user's
// marks (import, read, write) and asks for the address of the BACnet device.
// The caller sets EDE_File and App_BACnet_Type, runs the window and, after OK,
// reads List_EDE_Var and the text of E_ID_IP. Without an EDE_File (empty) the
// list starts empty and "Read from Device" opens over the window as soon as it
// shows: the objects it reads fill the list. The window applies its texts once,
// when it is created, and keeps that language.
//
// Under the device address it shows, a line per fact, what the reader detected
// (separator, layout, objects listed, lines left out and why); when nothing is
// listed it says why over the empty grid. When the caller sets Append, OK hands
// the marked objects over at once; objects that found no place are listed in
// the summary (name, type, instance, table) and the window stays open.

#include <functional>
#include <vector>

#include <QString>

#include "bacnet_access/ede_import.h"
#include "common/base_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace kt::ui {

class Grid_Model;
class Grid_View;
class TFRead_From_Device;

class TFImportEDEFile : public TF_Base_Dialog {
    Q_OBJECT
public:
    /// Columns of the object grid.
    enum Column : int {
        Col_Import,
        Col_Read,
        Col_Write,
        Col_Name,
        Col_Object_Type,
        Col_Instance,
        Col_Description,
        Col_Commandable,
        Col_Count
    };

    explicit TFImportEDEFile(QWidget* parent = nullptr);

    /// Empties the grid, loads EDE_File and lists its objects; false (after the
    /// error box) when the file cannot be read. Without EDE_File the list stays
    /// empty and the reader opens once the window is shown.
    bool FormShow() override;

    /// EDE_File into List_EDE_Var; false and the message when it cannot be read.
    bool Load_EDE_File(std::string& error);
    void Cancel_EDE_List_Vars();
    void Show_Data_in_Grid();

    /// A mark of list entry `row` (0-based) is about to be set: refuses (with
    /// texts 713 and 714) a Write tick on an object that is not commandable.
    bool ACGCheckBoxClick(int column, int row, bool state);
    void Btn_Select_AllClick();
    void Btn_Unselect_AllClick();
    /// Checks the device address; on success takes the marks from the grid into
    /// List_EDE_Var, hands them to Append when set, and closes with the OK
    /// result, unless Append left objects out: then the summary lists them and
    /// the window stays open, with OK done and Cancel become Close.
    void Btn_OKClick();
    /// Appends the marked objects of List_EDE_Var (device address E_ID_IP) to
    /// the caller's tables and says what it did.
    std::function<kt::EDE_Append_Result(TFImportEDEFile&)> Append;
    /// Opens "Read from Device"; the objects it reads replace the list, as a
    /// newly loaded EDE file would.
    void Btn_Read_DeviceClick();
    /// The "Read from Device" window (created when first needed).
    TFRead_From_Device* Reader();
    /// Runs the "Read from Device" window (modal; tests replace it).
    std::function<void(TFRead_From_Device&)> Run_Reader;

    QString EDE_File;
    int App_BACnet_Type = 0;
    std::vector<kt::TBACnet_Var> List_EDE_Var;
    /// What the reader detected in EDE_File.
    kt::EDE_Summary Summary;

    QWidget* P_ID_IP;
    QLabel* LID_IP;
    QLineEdit* E_ID_IP;
    /// The summary, a line per fact, under the address; it scrolls when long.
    QLabel* L_EDE_Summary;
    /// Under it, after an import that left objects out: what went into the
    /// tables and what did not, in the warning colour.
    QLabel* L_EDE_Left_Out;
    QScrollArea* SB_EDE_Summary;
    /// Over the grid when nothing is listed: the summary and why.
    QLabel* L_EDE_Empty;
    Grid_Model* ACG_Model;
    Grid_View* ACG;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Select_All;
    QPushButton* Btn_Unselect_All;
    QPushButton* Btn_Read_Device;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Set_All_Imports(bool on);
    /// The summary's lines, the summary under the address strip, the grid below.
    void Show_Summary(const QStringList& lines, const QStringList& left_out = {});
    void Place_Summary();
    /// The height the summary takes under the address strip (0 when none).
    int Summary_Height() const;
    TFRead_From_Device* reader_ = nullptr;
};

} // namespace kt::ui

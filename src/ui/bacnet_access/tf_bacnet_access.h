#pragma once
// "Set BACnet Access": the BACnet read and write tables of the active
// configuration on two tabs. Each showing reloads the BACnet type from
// ParGen.xml and the tables from BACnet_Master_Access.xml; OK validates and
// saves; rows can be inserted, deleted and imported from an EDE file or read
// straight from a BACnet/IP device ("Read from Device..."). Edits,
// row moves and imports can be undone while the window is shown.
//
// The tab "Data Area" draws the gateway's 1440-byte data area as the rows occupy
// it and lists the overlaps and the rows past byte 1439; it follows every edit and
// undo, and a count of them stays in view beside the buttons. Overlaps are only
// shown: OK accepts them. "Check" lists every fault of both tables at once.
//
// The caller gives the two files (Set_Files) before each Run().

#include <filesystem>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "bacnet_access/access_tables.h"
#include "bacnet_access/ede_import.h"
#include "bacnet_access/validation.h"
#include "common/base_dialog.h"

class QDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;

namespace kt::ui {

class Data_Area_View;
class Grid_Model;
class Grid_View;
class TFImportEDEFile;
class TFCheck_Devices;

class TFBACnetAccess : public TF_Base_Dialog {
    Q_OBJECT
public:
    explicit TFBACnetAccess(QWidget* parent = nullptr);

    /// The ParGen.xml and BACnet_Master_Access.xml of the active configuration.
    void Set_Files(const std::filesystem::path& file_par_gen,
                   const std::filesystem::path& file_access);

    /// Client width for a screen of this width: 1000 up to 1270 pixels, else 1305.
    static int Client_Width_For_Screen(int screen_width);

    /// Resets the tables, reads the BACnet type (text 657 when missing) and the
    /// access file, and sets the device column by type. Always true: the window
    /// opens even when a file could not be read (after its message).
    bool FormShow() override;

    void Btn_OKClick();
    void Btn_InsRowClick();
    void Btn_DelRowClick();
    void Btn_Import_CSVClick();
    /// The import without an EDE file: the import window opens with an empty
    /// list and "Read from Device" over it; the objects read fill the list, and
    /// OK appends the marked ones as an import from a file does.
    void Btn_Read_DeviceClick();

    /// Lists every fault of both tables (table, column and the message OK would
    /// show) in the fault window, or tells that there is none.
    void Btn_CheckClick();
    /// Moves to the cell of entry `index` of the fault list.
    void Go_To_Fault(int index);

    /// Asks every enabled row, as it stands in the grids, of its live device
    /// (read only) and lists the answers in the results window.
    void Btn_Check_DevicesClick();
    /// The results window, created by the first check; a double click on one of
    /// its lines selects that row here.
    TFCheck_Devices* Check_Window = nullptr;
    QPushButton* Btn_Check_Devices;

    /// Rebuilds the data-area map and its warnings from the grids. Edits and
    /// undos of either grid call it once the event that made them is handled.
    void Update_Area_Map();
    /// Selects, on its tab, the first row of a table that holds a byte of its
    /// data area.
    void Select_Byte_Row(kt::Access_Kind table, int byte);
    /// Selects, on its tab, row `index` of the map (Data_Area_Map::rows).
    void Select_Area_Row(int index);

    /// The hints of the grids' cells (0-based rows and table columns).
    QString Str_Hint_Read(int row, int column) const;
    QString Str_Hint_Write(int row, int column) const;

    /// The grids' texts as core tables, and back (the latter not undoable).
    void Grids_To_Tables(kt::Access_Table& read, kt::Access_Table& write) const;
    void Tables_To_Grids(const kt::Access_Table& read, const kt::Access_Table& write);

    /// The import window; created on first use unless one was given.
    TFImportEDEFile* Import_Window();
    void Set_Import_Window(TFImportEDEFile* window) { import_ = window; }

    /// The open-file dialog of the EDE import: start folder and filter in, the
    /// chosen path out (empty when cancelled). Tests replace it.
    std::function<QString(QWidget* parent, const QString& start_dir, const QString& filter)>
        Choose_EDE_File;
    /// Runs the import window modally and gives its result. Tests replace it.
    std::function<int(TFImportEDEFile& window)> Run_Import;

    int App_BACnet_Type = 0;

    QTabWidget* PageControl1;
    QWidget* TS_BACnet_Read;
    QWidget* TS_BACnet_Write;
    Grid_Model* ACG1_Model;
    Grid_Model* ACG2_Model;
    Grid_View* ACG1;
    Grid_View* ACG2;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_DelRow;
    QPushButton* Btn_InsRow;
    QPushButton* Btn_Import_CSV;
    QPushButton* Btn_Read_Device;
    QPushButton* Btn_Check;

    QWidget* TS_Data_Area;
    Data_Area_View* Area_View;
    /// The overlaps and the rows past byte 1439, one entry each.
    QListWidget* LB_Area_Notes;
    /// Their count beside the buttons, empty when there is none.
    QLabel* L_Area_Warning;
    /// Under the notes: the points list of the tables as shown, and the report
    /// of the configuration as saved.
    QPushButton* Btn_Export_Points;
    QPushButton* Btn_Print_Report;

    /// The fault list, created by the first Check, and its entries.
    QDialog* Fault_Window = nullptr;
    QListWidget* LB_Faults = nullptr;
    std::vector<kt::Access_Check> Faults;

private:
    Grid_View* Front_Grid() const;
    void Set_Device_Column();
    /// Appends the objects marked in the import window (after its OK) to both
    /// tables, one undoable step each, and tells what was left out.
    /// Appends the import window's marked objects to the tables (one undoable
    /// step per table) and says what it did.
    kt::EDE_Append_Result Append_Imported(TFImportEDEFile& window);

    std::filesystem::path file_par_gen_;
    std::filesystem::path file_access_;
    /// The access file exists but could not be read when the window was shown:
    /// OK asks before it writes over it and keeps the old file aside.
    bool access_unreadable_ = false;
    TFImportEDEFile* import_ = nullptr;
    QTimer* area_timer_ = nullptr;
    QStringList area_notes_;          // the texts LB_Area_Notes shows
    std::vector<int> area_note_rows_; // the map row of each of them
};

} // namespace kt::ui

#pragma once
// "Set BACnet Access": the BACnet read and write tables of the active
// configuration on two tabs. Each showing reloads the BACnet type from
// ParGen.xml and the tables from BACnet_Master_Access.xml; OK validates and
// saves; rows can be inserted, deleted and imported from an EDE file. Edits,
// row moves and imports can be undone while the window is shown.
//
// The caller gives the two files (Set_Files) before each Run().

#include <filesystem>
#include <functional>

#include <QString>

#include "bacnet_access/access_tables.h"
#include "common/base_dialog.h"

class QPushButton;
class QTabWidget;

namespace kt::ui {

class Grid_Model;
class Grid_View;
class TFImportEDEFile;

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

private:
    Grid_View* Front_Grid() const;
    void Set_Device_Column();

    std::filesystem::path file_par_gen_;
    std::filesystem::path file_access_;
    TFImportEDEFile* import_ = nullptr;
};

} // namespace kt::ui

#pragma once
// The table windows of the family's other models. A window is a declaration
// (Window_Decl): its file declaration and checks from core, its texts, its size
// and its buttons. TF_Table_Window builds the window from it on the shared grid
// engine and runs what every such window does:
//
//  - each showing resets the tables and loads the window's file (a file that
//    cannot be loaded completely keeps the rows before the fault and says so);
//  - Insert Row, Delete Row (after its question), and where declared Copy Row
//    and Paste Row with one copy flag per grid;
//  - OK runs the core checks, shows the first message or writes the file
//    atomically, never over a file it could not load without the user's yes.
//
// A window with a rule of its own derives from TF_Table_Window and overrides
// Tables_Loaded or Cell_Changed; the rest stays declared.

#include <filesystem>
#include <string>
#include <vector>

#include "common/base_dialog.h"
#include "family/common/table_file.h"
#include "grid/grid_ops.h"
#include "shell/app_state.h"

class QPushButton;
class QTabWidget;

namespace kt::ui {

class Grid_Model;
class Grid_View;

struct Window_Decl {
    /// Window class name, also its object name ("TFKNXAccess").
    const char* Name = "";
    const kt::family::File& (*File)() = nullptr;
    /// The OK checks: the first message, empty when all pass.
    std::string (*Check)(const kt::family::File_Data&) = nullptr;
    /// The member of App_State that holds the file's path.
    std::filesystem::path kt::App_State::*Path = nullptr;
    /// Loading and saving where the file needs more than its declaration
    /// (nullptr: kt::family::Load_File and Save_File). A load that is complete
    /// but carries a message shows it as information.
    kt::family::Load_Result (*Load)(const std::filesystem::path&, kt::family::File_Data&) = nullptr;
    bool (*Save)(const kt::family::File_Data&, const std::filesystem::path&, std::string*) = nullptr;

    int Caption_Text = -1;
    int Desc_Text = -1;
    int Client_Width = 760;
    int Client_Height = 337;

    /// One grid per shown table, in the declaration's table order; with more
    /// than one the grids sit on tabs with these texts.
    struct Grid_Decl {
        int Table = 0;
        const char* Grid_Name = "";
        const char* Page_Name = "";
        int Tab_Text = -1;
    };
    std::vector<Grid_Decl> Grids;

    /// Texts and hints of the panel buttons; a button with text -1 is not
    /// built (Copy Row and Paste Row come together).
    struct Button_Decl {
        int Text = -1;
        int Hint = -1;
    };
    Button_Decl OK, Cancel, Del_Row, Ins_Row, Copy_Row, Paste_Row;
    /// The question of Delete Row, followed by the row number.
    int Delete_Question = -1;
    /// Binds Enter to the next cell and header double clicks to column sizing
    /// (each acting while its setting of the options dialog is on).
    bool Table_Settings = false;
};

class TF_Table_Window : public TF_Base_Dialog {
    Q_OBJECT
public:
    TF_Table_Window(const Window_Decl& decl, QWidget* parent = nullptr);

    const Window_Decl& Decl() const { return decl_; }
    const kt::family::File& File_Decl() const { return decl_.File(); }

    /// The file this window edits: by default the project file of App_State
    /// read at each showing; a path set here wins (tests, tools).
    void Set_File(const std::filesystem::path& path) { file_ = path; }
    std::filesystem::path File_Path() const;

    /// Resets and loads the tables. False (after an error box) when the file
    /// cannot be loaded at all and the declaration says the window must not
    /// open then; a partial load opens with the rows before the fault.
    bool FormShow() override;

    void Btn_OKClick();
    void Btn_InsRowClick();
    void Btn_DelRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();

    /// The grids' texts in the declaration's table order, and back (the
    /// latter not undoable).
    kt::family::File_Data Grids_Data() const;
    void Set_Grids_Data(const kt::family::File_Data& data);

    /// What the last showing's load found.
    const kt::family::Load_Result& Last_Load() const { return load_; }

    int Grid_Count() const { return static_cast<int>(grids_.size()); }
    Grid_View* Grid(int i) const { return grids_[static_cast<std::size_t>(i)]; }
    Grid_Model* Model(int i) const;
    /// The grid of the tab in front.
    Grid_View* Front_Grid() const;
    /// The grid that shows table `table` of the declaration, nullptr when none.
    Grid_View* Grid_Of_Table(int table) const;

    QTabWidget* PageControl1 = nullptr; // only with more than one grid
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_DelRow = nullptr;
    QPushButton* Btn_InsRow = nullptr;
    QPushButton* Btn_CopyRow = nullptr;
    QPushButton* Btn_PasteRow = nullptr;

protected:
    /// After each showing's load (and after Set_Grids_Data).
    virtual void Tables_Loaded() {}
    /// After any change of cells of grid `grid` between rows `first` and `last`
    /// (edits, row moves, pastes, undo).
    virtual void Cells_Changed(int grid, int first, int last) {
        (void)grid, (void)first, (void)last;
    }

private:
    const Window_Decl& decl_;
    std::vector<Grid_View*> grids_;
    std::filesystem::path file_;
    kt::family::Load_Result load_;
    /// The file was found but not loaded completely: saving asks first.
    bool load_incomplete_ = false;
    /// The copy flags of the grids: a copy in one clears the others'.
    Row_Copy_Flags copy_flags_;
};

} // namespace kt::ui

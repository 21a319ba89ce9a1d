/*
 * Declares a two-tab table window and adds row numbering that counts enabled rows only. The base
 * class loads, edits and saves; it calls the two hooks overridden here after a load and after cell
 * changes, and both lead to Index_Row_Build.
 */
#include "snmp_window.h"

#include "family/snmp/snmp_trap.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"

namespace kt::ui {

namespace {

std::string Check(const kt::family::File_Data& data) {
    // The Conversion columns are hidden in this model, so they are not checked.
    return kt::family::SNMP_Trap_Check(data, false);
}

// The Enable column has the same place in both tables.
constexpr int Enable_Column = kt::family::SNMP_Read_Col::Enable;
// Index_Row_Build reads one column number for either grid, so the build must fail if the two
// layouts drift apart.
static_assert(int{kt::family::SNMP_Read_Col::Enable} == int{kt::family::SNMP_Write_Col::Enable});

} // namespace

const Window_Decl& SNMP_Trap_Window() {
    static const Window_Decl d = [] {
        Window_Decl w;
        w.Name = "TFSNMP_Trap_Access";
        w.File = &kt::family::SNMP_Trap_File;
        w.Check = &Check;
        w.Path = &kt::App_State::File_SNMP_Trap;
        w.Caption_Text = 2500;
        w.Desc_Text = 2501;
        w.Client_Width = 1256;
        w.Grids = {{kt::family::SNMP_Read_Table, "ACG_SNMP_Read", "TS_SNMP_Read", 2508},
                   {kt::family::SNMP_Write_Table, "ACG_SNMP_Write", "TS_SNMP_Write", 2509}};
        // Each button has a text and a hint, here 2502 and 2510.
        w.OK = {2502, 2510};
        w.Cancel = {2503, 2511};
        w.Del_Row = {2504, 2512};
        w.Ins_Row = {2505, 2513};
        w.Copy_Row = {2506, 2514};
        w.Paste_Row = {2507, 2515};
        w.Delete_Question = 2575;
        w.Table_Settings = true;
        return w;
    }();
    return d;
}

// The base constructor doesn't call Tables_Loaded, so the rows present before a load are numbered
// here.
TFSNMP_Trap_Access::TFSNMP_Trap_Access(QWidget* parent) : TF_Table_Window(SNMP_Trap_Window(), parent) {
    Tables_Loaded();
}

void TFSNMP_Trap_Access::Index_Row_Build(int grid) {
    Grid_Model* model = Model(grid);
    QStringList labels;
    labels.reserve(model->Row_Count());
    int counter = 1;
    for (int r = 0; r < model->Row_Count(); ++r) {
        // Case is ignored: cells Y, N, y give the labels 1, blank, 2.
        if (model->Cell(r, Enable_Column).toUpper() == QLatin1String("Y")) {
            labels << QString::number(counter++);
        } else {
            labels << QString();
        }
    }
    model->Set_Row_Labels(std::move(labels));
}

void TFSNMP_Trap_Access::Tables_Loaded() {
    for (int g = 0; g < Grid_Count(); ++g) {
        Index_Row_Build(g);
    }
}

// The whole grid is renumbered, whichever cell changed, because one toggled row shifts the numbers
// of the enabled rows below it.
void TFSNMP_Trap_Access::Cells_Changed(int grid, int, int) {
    Index_Row_Build(grid);
}

} // namespace kt::ui

#pragma once
// "Set SNMP Trap Access" (TFSNMP_Trap_Access): the SNMP read and write tables on
// two tabs. Its own rule: the row-number column counts only the enabled rows
// (a disabled row shows no number), renumbered after the load and after every
// change of an Enable cell.

#include "family/table_window.h"

namespace kt::ui {

const Window_Decl& SNMP_Trap_Window();

class TFSNMP_Trap_Access : public TF_Table_Window {
    Q_OBJECT
public:
    explicit TFSNMP_Trap_Access(QWidget* parent = nullptr);

    /// Numbers the enabled rows of grid `grid` 1, 2, ... in the row-number
    /// column; a disabled row shows none.
    void Index_Row_Build(int grid);

protected:
    void Tables_Loaded() override;
    void Cells_Changed(int grid, int first, int last) override;
};

} // namespace kt::ui

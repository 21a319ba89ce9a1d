#pragma once
// The row operations shared by every table window. They move cell texts only;
// the number of rows never changes. Rows are model rows (the user's row number
// minus one). Every operation is one undoable step of the grid's model.

#include <QString>

class QWidget;

namespace kt::ui {

class Grid_Model;
class Grid_View;

/// Inserts an empty row at `row`: it and the rows below move down by one, the
/// last row's texts are lost; hidden columns move with their rows.
void Insert_Row(Grid_Model& grid, int row);

/// Removes `row`: the rows below move up by one and the last row is emptied.
void Delete_Row(Grid_Model& grid, int row);

/// Replaces the process-wide Row_Clipboard with the texts of the visible cells
/// of `row`, in column order.
void Copy_Row(const Grid_Model& grid, int row);

/// Writes Row_Clipboard into `row` of a grid whose copy flag is `copied`:
/// text 2402 when no row of this grid was copied, text 2401 when the clipboard
/// does not have one entry per visible column, question 2400 when the row is in
/// use (a visible cell that is not a check box holds text). Each entry passes
/// the rule of its cell's editor; refused cells keep their text and are
/// counted in one message. True when pasted.
bool Paste_Row(Grid_Model& grid, int row, bool copied, QWidget* parent = nullptr);

/// After a paste: one error box saying how many pasted cells kept their text
/// because their editor (or the window) would not take the value; nothing
/// when `refused` is 0.
void Report_Refused_Cells(QWidget* parent, int refused);

/// The copy flags of a window's grids: a copy in one grid sets its flag and
/// clears those of the others; the window clears them all when shown.
class Row_Copy_Flags {
public:
    void Clear() { copied_ = nullptr; }
    void Set_Copied(const Grid_Model* grid) { copied_ = grid; }
    bool Copied(const Grid_Model* grid) const { return grid != nullptr && copied_ == grid; }

private:
    const Grid_Model* copied_ = nullptr;
};

/// The Enter key of a grid while Enter_Jump is set: selects the next visible
/// column, or the first one of the next row, wrapping from the last cell to the
/// first data cell. True when the key was used (the grid must not see it).
bool Grid_Enter_Jump(Grid_View& grid, int key);

/// The header row in Grid_Auto_Size.
inline constexpr int Header_Row = -1;

/// A double click on a cell of the grid: on a header (row Header_Row) while
/// Auto_Size_Columns is set, the column gets the width of its widest text plus
/// the margins the style draws around it, so no text is cut. True when the
/// column was sized.
bool Grid_Auto_Size(Grid_View& grid, int row, int column);

/// The width Grid_Auto_Size gives a column.
int Widest_Text_Width(const Grid_View& grid, int column);

} // namespace kt::ui

/*
 * Holds the cell texts of a grid as rows of strings and serves them to the view and delegate
 * through the Qt model roles. A user's edit enters through setData, which checks the column and
 * the guard, or through Paste_Cells, which does so for many cells; both hand over to Edit_Cells.
 * That method, like the row moves, pushes a command on the undo stack, and the command writes to
 * the rows and signals the view. Commands address cells by row and column number, so Load and
 * Reset_Rows, which replace the rows, must also empty the stack.
 */
#include "grid_model.h"

#include <algorithm>

#include <QUndoCommand>

#include "common/ui_text.h"

namespace kt::ui {

// ---- Undo steps ------------------------------------------------------------

class Cells_Command final : public QUndoCommand {
public:
    // Both texts are kept, so a step can be applied in either direction without reading the cell
    // first.
    struct Change {
        int Row;
        int Column;
        QString Before;
        QString After;
    };
    // Building the command changes nothing yet. The model pointer stays valid because the stack
    // that owns the command is a member of that model.
    Cells_Command(Grid_Model* model, std::vector<Change> changes, const QString& label)
        : QUndoCommand(label), model_(model), changes_(std::move(changes)) {}

    // QUndoStack::push calls redo at once, so this is also what carries out the edit the first
    // time.
    void redo() override { Apply(false); }
    void undo() override { Apply(true); }

private:
    void Apply(bool before) {
        // The range starts out inverted, so the first change sets both ends and an empty list
        // signals nothing.
        int first = model_->Row_Count();
        int last = -1;
        for (const Change& c : changes_) {
            model_->rows_[c.Row][c.Column] = before ? c.Before : c.After;
            first = std::min(first, c.Row);
            last = std::max(last, c.Row);
        }
        // A single edit reports just its own cell. Several report one band of full rows: changes
        // in rows 2 and 7 announce rows 2 to 7, including the untouched ones between.
        if (changes_.size() == 1) {
            const QModelIndex i = model_->index(changes_[0].Row, changes_[0].Column);
            emit model_->dataChanged(i, i);
        } else if (last >= first) {
            model_->Rows_Changed(first, last);
        }
    }

    Grid_Model* model_;
    std::vector<Change> changes_;
};

class Row_Move_Command final : public QUndoCommand {
public:
    enum class Kind { Insert, Delete };
    Row_Move_Command(Grid_Model* model, Kind kind, int row)
        : QUndoCommand(kind == Kind::Insert ? QStringLiteral("Insert Row")
                                            : QStringLiteral("Delete Row")),
          model_(model), kind_(kind), row_(row) {}

    // The row about to be lost must be copied before the shift overwrites it: the last row for an
    // insert, the row itself for a delete. Each redo takes the copy afresh.
    void redo() override {
        if (kind_ == Kind::Insert) {
            saved_ = model_->rows_.back();
            model_->Shift_Down(row_, model_->Empty_Row());
        } else {
            saved_ = model_->rows_[row_];
            model_->Shift_Up(row_, model_->Empty_Row());
        }
    }
    // Undo is the opposite shift with the saved row put back. Inserting at row 1 of A, B, C, D
    // gives A, empty, B, C and saves D; shifting up from row 1 with D as the new last row restores
    // A, B, C, D.
    void undo() override {
        if (kind_ == Kind::Insert) {
            model_->Shift_Up(row_, saved_);
        } else {
            model_->Shift_Down(row_, saved_);
        }
    }

private:
    Grid_Model* model_;
    Kind kind_;
    int row_;
    QStringList saved_; // the row lost by the move
};

// ---- Model -----------------------------------------------------------------

Grid_Model::Grid_Model(std::vector<Grid_Column> columns, int row_count, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {
    // A negative row count gives a grid without rows.
    rows_.assign(static_cast<std::size_t>(std::max(0, row_count)), Empty_Row());
}

// A row has one text per column, hidden ones included. Cells are indexed without a further check,
// so a shorter row would be read past its end.
QStringList Grid_Model::Empty_Row() const {
    QStringList row;
    row.resize(Column_Count());
    return row;
}

void Grid_Model::Set_Header(int column, const QString& text) {
    // An unchanged header sends no signal, which spares the view a needless update.
    if (columns_[column].Header == text) {
        return;
    }
    columns_[column].Header = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void Grid_Model::Set_Headers_From_Texts() {
    for (int c = 0; c < Column_Count(); ++c) {
        if (columns_[c].Header_Text >= 0) {
            Set_Header(c, Txt_Q(columns_[c].Header_Text));
        }
        if (columns_[c].Hint_Text >= 0) {
            Set_Header_Hint(c, Txt_Q(columns_[c].Hint_Text));
        }
    }
}

void Grid_Model::Set_Header_Hint(int column, const QString& text) {
    columns_[column].Hint = text;
}

void Grid_Model::Set_Row_Labels(QStringList labels) {
    if (labels == row_labels_) {
        return;
    }
    row_labels_ = std::move(labels);
    // Without rows the section range would be 0 to -1, so no signal is sent.
    if (Row_Count() > 0) {
        emit headerDataChanged(Qt::Vertical, 0, Row_Count() - 1);
    }
}

// Hiding touches only the column's flag and tells listeners; the texts stay in the rows and still
// move with them.
void Grid_Model::Set_Column_Hidden(int column, bool hidden) {
    if (columns_[column].Hidden == hidden) {
        return;
    }
    columns_[column].Hidden = hidden;
    emit Column_Hidden_Changed(column, hidden);
}

// No signal is needed for the drop-down: the delegate reads the items each time it creates an
// editor. Texts already in the cells are not checked against the new list.
void Grid_Model::Set_List_Items(int column, const QStringList& items) {
    columns_[column].Items = items;
}

std::vector<int> Grid_Model::Visible_Columns() const {
    std::vector<int> out;
    for (int c = 0; c < Column_Count(); ++c) {
        if (!columns_[c].Hidden) {
            out.push_back(c);
        }
    }
    return out;
}

// Checks only the cell range, not the read-only flag, the editor's rule or the guard. Callers
// acting for a user must have applied those first, as setData and Paste_Cells do.
void Grid_Model::Edit_Cells(const std::vector<Cell_Change>& changes, const QString& label) {
    std::vector<Cells_Command::Change> real;
    real.reserve(changes.size());
    for (const Cell_Change& c : changes) {
        if (c.Row < 0 || c.Row >= Row_Count() || c.Column < 0 || c.Column >= Column_Count()) {
            continue;
        }
        const QString& before = rows_[c.Row][c.Column];
        if (before != c.Text) {
            real.push_back({c.Row, c.Column, before, c.Text});
        }
    }
    // Pushing an empty step would give the user an undo that does nothing and would discard the
    // steps that could still be redone.
    if (real.empty()) {
        return;
    }
    undo_.push(new Cells_Command(this, std::move(real), label));
}

// True means that the cell exists, not that its text changed: setting the same text again returns
// true but records no step.
bool Grid_Model::Edit_Cell(int row, int column, const QString& text) {
    if (row < 0 || row >= Row_Count() || column < 0 || column >= Column_Count()) {
        return false;
    }
    Edit_Cells({{row, column, text}}, QStringLiteral("Edit"));
    return true;
}

// Sorts the cells first and changes them together at the end, so the guard sees the grid as it was
// before the paste. Cells outside the grid are skipped without being counted as refused.
int Grid_Model::Paste_Cells(const std::vector<Cell_Change>& changes, const QString& label) {
    std::vector<Cell_Change> accepted;
    accepted.reserve(changes.size());
    int refused = 0;
    for (const Cell_Change& c : changes) {
        if (c.Row < 0 || c.Row >= Row_Count() || c.Column < 0 || c.Column >= Column_Count()) {
            continue;
        }
        const Grid_Column& col = columns_[c.Column];
        QString text;
        if (col.Read_Only || !Accept_Cell_Text(col, c.Text, text)) {
            // A refused text equal to what the cell already holds is not counted, since nothing is
            // lost: "N" pasted over a read-only "N" adds 0.
            refused += c.Text != rows_[c.Row][c.Column] ? 1 : 0;
            continue;
        }
        // Only a cell that really changes is put to the window's guard.
        if (text == rows_[c.Row][c.Column]) {
            continue;
        }
        if (!Edit_Allowed(c.Row, c.Column, text)) {
            continue; // the guard gives its own reason
        }
        accepted.push_back({c.Row, c.Column, std::move(text)});
    }
    // If no cell was accepted, Edit_Cells records no step.
    Edit_Cells(accepted, label);
    return refused;
}

void Grid_Model::Reset_Rows(int row_count) {
    beginResetModel();
    rows_.assign(static_cast<std::size_t>(std::max(0, row_count)), Empty_Row());
    endResetModel();
    // Old steps may name rows that no longer exist, and their texts belong to the former contents.
    undo_.clear();
}

void Grid_Model::Load(std::vector<QStringList> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    for (QStringList& r : rows_) {
        // With 4 columns, a row of 2 texts gains two empty ones and a row of 6 loses its last two.
        r.resize(Column_Count());
    }
    endResetModel();
    undo_.clear();
}

void Grid_Model::Insert_Row_At(int row) {
    if (row < 0 || row >= Row_Count()) {
        return;
    }
    // The row count does not change, so row numbers held by earlier steps stay within range. The
    // range check above also guarantees that there is a last row to save.
    undo_.push(new Row_Move_Command(this, Row_Move_Command::Kind::Insert, row));
}

void Grid_Model::Delete_Row_At(int row) {
    if (row < 0 || row >= Row_Count()) {
        return;
    }
    undo_.push(new Row_Move_Command(this, Row_Move_Command::Kind::Delete, row));
}

void Grid_Model::Set_Cell_Now(int row, int column, const QString& text) {
    rows_[row][column] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

// Swapping from the bottom up carries the old last row to `row`, where it is overwritten:
// inserting at 1 in A, B, C, D passes through A, D, B, C and ends as A, new, B, C. The caller must
// have saved D.
void Grid_Model::Shift_Down(int row, const QStringList& new_row) {
    const int last = Row_Count() - 1;
    for (int r = last; r > row; --r) {
        rows_[r].swap(rows_[r - 1]);
    }
    rows_[row] = new_row;
    Rows_Changed(row, last);
}

// The mirror of Shift_Down: the swaps carry `row` to the end, where it is overwritten. Deleting
// row 1 of A, B, C, D passes through A, C, D, B and ends as A, C, D, new. For the last row no swap
// runs and it is simply replaced.
void Grid_Model::Shift_Up(int row, const QStringList& new_last) {
    const int last = Row_Count() - 1;
    for (int r = row; r < last; ++r) {
        rows_[r].swap(rows_[r + 1]);
    }
    rows_[last] = new_last;
    Rows_Changed(row, last);
}

void Grid_Model::Rows_Changed(int first, int last) {
    // Without columns, or with an inverted range, there is no valid index pair to signal.
    if (Column_Count() > 0 && last >= first) {
        emit dataChanged(index(first, 0), index(last, Column_Count() - 1));
    }
}

// Also turns away an index of another model, such as a proxy's, whose numbers could fit here by
// chance but mean another cell.
bool Grid_Model::Valid(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.row() < Row_Count() &&
           index.column() < Column_Count();
}

// In a table model only the invisible root has children, so a valid parent has no rows.
int Grid_Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Row_Count();
}

int Grid_Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Column_Count();
}

QVariant Grid_Model::data(const QModelIndex& index, int role) const {
    if (!Valid(index)) {
        return {};
    }
    const Grid_Column& col = columns_[index.column()];
    const QString& text = rows_[index.row()][index.column()];
    const bool check = col.Editor == Cell_Editor::Check_Box;
    switch (role) {
    case Qt::DisplayRole:
        // No display text for a check box, or the view could show "Y" or "N" beside the tick.
        // EditRole still gives the stored text.
        if (check) {
            return {};
        }
        return text;
    case Qt::EditRole:
        return text;
    case Qt::CheckStateRole:
        if (check) {
            return Is_Ticked(text) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::BackgroundRole:
        // The window's colour for the cell wins over the column's; with neither valid, the view
        // uses its base colour.
        if (colour_) {
            if (const QColor c = colour_(index.row(), index.column()); c.isValid()) {
                return c;
            }
        }
        if (col.Background.isValid()) {
            return col.Background;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (check) {
            return QVariant::fromValue(Qt::AlignCenter);
        }
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (hint_) {
            const QString hint = hint_(index.row(), index.column());
            if (!hint.isEmpty()) {
                return hint;
            }
        }
        return {};
    case Editor_Role:
        return static_cast<int>(col.Editor);
    case Items_Role:
        return col.Items;
    case Max_Length_Role:
        return col.Max_Length;
    default:
        return {};
    }
}

// The entry for typed texts and ticks. The order matters: the read-only flag and the editor's rule
// come first, so the guard is asked about the text that would really be stored, for example after
// cutting to the length limit.
bool Grid_Model::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!Valid(index)) {
        return false;
    }
    const Grid_Column& col = columns_[index.column()];
    if (col.Read_Only) {
        return false;
    }
    QString text;
    if (col.Editor == Cell_Editor::Check_Box) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole) {
            return false;
        }
        if (role == Qt::CheckStateRole) {
            // Any state but Checked is stored as "N", so unticking never leaves the cell empty.
            text = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked ? Ticked_Text()
                                                                             : Unticked_Text();
        } else if (!Accept_Cell_Text(col, value.toString(), text)) {
            return false;
        }
    } else {
        if (role != Qt::EditRole || !Accept_Cell_Text(col, value.toString(), text)) {
            return false;
        }
    }
    if (guard_ && !guard_(index.row(), index.column(), text)) {
        return false;
    }
    return Edit_Cell(index.row(), index.column(), text);
}

QVariant Grid_Model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
        if (section >= 0 && section < Column_Count() && !columns_[section].Hint.isEmpty()) {
            return columns_[section].Hint;
        }
        return {};
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        if (section >= 0 && section < Column_Count()) {
            return columns_[section].Header;
        }
        return {};
    }
    // Labels may be fewer than the rows: with 3 labels, section 3 shows "4".
    if (section >= 0 && section < Row_Count()) {
        if (section < row_labels_.size()) {
            return row_labels_[section];
        }
        return QString::number(section + 1);
    }
    return {};
}

Qt::ItemFlags Grid_Model::flags(const QModelIndex& index) const {
    if (!Valid(index)) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const Grid_Column& col = columns_[index.column()];
    // A read-only cell can still be selected but is neither editable nor checkable; the delegate
    // relies on this to grey its box and ignore clicks.
    if (col.Read_Only) {
        return f;
    }
    // A check box is checkable but not editable, so the view does not try to open an editor on it.
    if (col.Editor == Cell_Editor::Check_Box) {
        f |= Qt::ItemIsUserCheckable;
    } else {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

} // namespace kt::ui

#pragma once
// The one table model of every table window: a fixed number of data rows of text
// cells under a column declaration. The view shows the row numbers in its
// vertical header and the column headers in its horizontal header, so model row
// 0 is the row the user sees as row 1, and model column 0 the first data column.
//
// Every change a user makes (cell edits, row inserts and deletes, pastes, ticks)
// goes through the model's QUndoStack and can be undone; loading a window's file
// (Load, Reset_Rows) is not an undoable step and empties the stack.

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include "grid_column.h"

namespace kt::ui {

class Grid_Model : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Extra roles for the delegate.
    enum Role { Editor_Role = Qt::UserRole + 1, Items_Role, Max_Length_Role };

    Grid_Model(std::vector<Grid_Column> columns, int row_count, QObject* parent = nullptr);

    // ---- Structure -----------------------------------------------------------

    int Row_Count() const { return static_cast<int>(rows_.size()); }
    int Column_Count() const { return static_cast<int>(columns_.size()); }
    const Grid_Column& Column(int column) const { return columns_[column]; }
    const std::vector<Grid_Column>& Columns() const { return columns_; }

    void Set_Header(int column, const QString& text);
    /// The header and the header's hint of every column with a text index, from
    /// the text table.
    void Set_Headers_From_Texts();
    void Set_Header_Hint(int column, const QString& text);
    void Set_Column_Hidden(int column, bool hidden);
    void Set_List_Items(int column, const QStringList& items);
    /// The columns not hidden, in column order.
    std::vector<int> Visible_Columns() const;

    // ---- Cells (0-based) ---------------------------------------------------

    const QString& Cell(int row, int column) const { return rows_[row][column]; }
    const QStringList& Row_Cells(int row) const { return rows_[row]; }

    struct Cell_Change {
        int Row;
        int Column;
        QString Text;
    };
    /// One undoable step that sets the given cells (as typed by the user, but
    /// without the edit guard). Changes that change nothing are dropped; no step
    /// is recorded when nothing is left.
    void Edit_Cells(const std::vector<Cell_Change>& changes, const QString& label = QString());
    bool Edit_Cell(int row, int column, const QString& text);
    /// A paste of many cells as one undoable step: each text passes the rule of
    /// its cell's editor (Accept_Cell_Text) and the window's edit guard; a cell
    /// of a read-only column or one that fails keeps its text. Returns the
    /// number of cells refused by their editor's rule or for being read-only
    /// (the guard gives its own reasons).
    int Paste_Cells(const std::vector<Cell_Change>& changes, const QString& label);

    /// Not undoable: `row_count` rows of empty cells; the undo stack is emptied.
    void Reset_Rows(int row_count);
    /// Not undoable: the rows as given (each padded or cut to the column count);
    /// the undo stack is emptied.
    void Load(std::vector<QStringList> rows);

    // ---- Row moves (undoable) ----------------------------------------------

    /// Every row from `row` on moves down by one (the last row's texts are
    /// lost) and `row` becomes empty in every column, hidden ones included.
    void Insert_Row_At(int row);
    /// Every row below `row` moves up by one and the last row becomes empty.
    void Delete_Row_At(int row);

    QUndoStack* Undo_Stack() { return &undo_; }

    // ---- Window hooks ------------------------------------------------------

    /// Asked before a user's edit of one cell (typing, a tick); false refuses it.
    using Edit_Guard = std::function<bool(int row, int column, const QString& text)>;
    void Set_Edit_Guard(Edit_Guard guard) { guard_ = std::move(guard); }
    /// Asks the guard (if any) whether the user may put `text` into a cell.
    bool Edit_Allowed(int row, int column, const QString& text) const {
        return !guard_ || guard_(row, column, text);
    }
    /// The hint (tool tip) of a cell; empty for none.
    using Hint_Provider = std::function<QString(int row, int column)>;
    void Set_Hint_Provider(Hint_Provider hint) { hint_ = std::move(hint); }
    /// The background of a cell when it is not the column's (a list that marks
    /// its rows); an invalid colour keeps the column's.
    using Colour_Provider = std::function<QColor(int row, int column)>;
    void Set_Colour_Provider(Colour_Provider colour) { colour_ = std::move(colour); }
    /// The labels of the row-number column; without them (or past their end)
    /// a row shows its number. Set_Row_Labels updates the view.
    void Set_Row_Labels(QStringList labels);
    const QStringList& Row_Labels() const { return row_labels_; }

    // ---- QAbstractItemModel ------------------------------------------------

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void Column_Hidden_Changed(int column, bool hidden);

private:
    friend class Cells_Command;
    friend class Row_Move_Command;

    void Set_Cell_Now(int row, int column, const QString& text);
    void Shift_Down(int row, const QStringList& new_row); // loses the last row
    void Shift_Up(int row, const QStringList& new_last);  // loses `row`
    void Rows_Changed(int first, int last);
    QStringList Empty_Row() const;
    bool Valid(const QModelIndex& index) const;

    std::vector<Grid_Column> columns_;
    std::vector<QStringList> rows_;
    QUndoStack undo_;
    Edit_Guard guard_;
    Hint_Provider hint_;
    Colour_Provider colour_;
    QStringList row_labels_;
};

} // namespace kt::ui

#pragma once
// The grid of a table window: a QTableView over one Grid_Model with the one
// Grid_Delegate. Row numbers are the vertical header (the fixed first column);
// its title is painted in the corner. Keys: arrows move, typing starts editing,
// Enter commits, Escape cancels, space ticks a check box; Tab moves to the next
// cell and Ctrl+Tab / Ctrl+Shift+Tab leave the grid; Ctrl+Z undoes,
// Ctrl+Shift+Z and Ctrl+Y redo; Ctrl+C / Ctrl+V copy and paste a rectangle of
// cells as tab-separated text; Delete empties the selected text cells.

#include <QTableView>

#include "grid_model.h"

class QAbstractButton;

namespace kt::ui {

class Grid_Delegate;

class Grid_View : public QTableView {
    Q_OBJECT
public:
    explicit Grid_View(Grid_Model* model, QWidget* parent = nullptr);

    Grid_Model* Grid() const { return model_; }

    /// Widths and hidden state from the column declaration.
    void Apply_Columns();
    /// Title of the row-number column, painted in the corner.
    void Set_Row_Number_Header(const QString& text, int width);
    QString Row_Number_Header() const { return corner_text_; }

    /// The model row of the selected cell (0 when there is none).
    int Selected_Row() const;
    /// True while a cell editor is open.
    bool Is_Editing() const { return state() == QAbstractItemView::EditingState; }
    /// Selects a cell and makes it visible.
    void Select_Cell(int row, int column);

    /// Binds Grid_Enter_Jump to Enter and Grid_Auto_Size to header double clicks
    /// (each acts only while its setting of the options dialog is on).
    void Bind_Table_Settings(bool bind) { table_settings_ = bind; }
    bool Table_Settings_Bound() const { return table_settings_; }

    /// Clipboard text (tab-separated rows) of the selected visible cells.
    QString Selection_Text() const;
    /// Pastes tab-separated text at the selected cell as one undoable step;
    /// read-only and hidden columns and cells the window's edit guard refuses
    /// are skipped, nothing goes past the last row.
    void Paste_Text(const QString& text);
    void Clear_Selected_Cells();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Header_Double_Clicked(int column);

    Grid_Model* model_;
    Grid_Delegate* delegate_;
    QAbstractButton* corner_ = nullptr;
    QString corner_text_;
    bool table_settings_ = false;
};

} // namespace kt::ui

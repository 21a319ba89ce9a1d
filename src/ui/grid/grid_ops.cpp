/*
 * Moves row texts between grids through one process-wide clipboard, and handles the Enter jump and
 * column sizing of a grid. Copy_Row stores one text per visible column and Paste_Row reads them
 * back by position, so both grids need the same number of visible columns. Grid_Model does the
 * writing and returns how many cells it refused, which Report_Refused_Cells shows. Grid_Enter_Jump
 * and Grid_Auto_Size return false while their application setting is off, which leaves the event
 * to the caller.
 */
#include "grid_ops.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include "common/messages.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "grid_model.h"
#include "grid_view.h"
#include "shell/app_state.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

namespace kt::ui {

void Insert_Row(Grid_Model& grid, int row) {
    grid.Insert_Row_At(row);
}

void Delete_Row(Grid_Model& grid, int row) {
    grid.Delete_Row_At(row);
}

void Copy_Row(const Grid_Model& grid, int row) {
    std::vector<std::string>& clip = kt::App().Row_Clipboard;
    // Cleared before the row check, so copying a row out of range leaves an empty clipboard
    // instead of the previous row.
    clip.clear();
    if (row < 0 || row >= grid.Row_Count()) {
        return;
    }
    for (int c : grid.Visible_Columns()) {
        clip.push_back(To_Std(grid.Cell(row, c)));
    }
}

bool Paste_Row(Grid_Model& grid, int row, bool copied, QWidget* parent) {
    if (!copied) {
        Show_Error(parent, Txt_Q(2402));
        return false;
    }
    const std::vector<int> visible = grid.Visible_Columns();
    const std::vector<std::string>& clip = kt::App().Row_Clipboard;
    // Also guards clip[i] in the loop below, which walks both lists with one index.
    if (clip.size() != visible.size()) {
        Show_Error(parent, Txt_Q(2401));
        return false;
    }
    if (row < 0 || row >= grid.Row_Count()) {
        return false;
    }
    // Check boxes do not count as content: a row that holds nothing but ticks is overwritten
    // without a question.
    const bool in_use = std::any_of(visible.begin(), visible.end(), [&](int c) {
        return grid.Column(c).Editor != Cell_Editor::Check_Box &&
               !kt::Trim_View(To_Std(grid.Cell(row, c))).empty();
    });
    if (in_use && !Ask_Yes_No(parent, Txt_Q(2400))) {
        return false;
    }
    std::vector<Grid_Model::Cell_Change> changes;
    changes.reserve(visible.size());
    for (std::size_t i = 0; i < visible.size(); ++i) {
        changes.push_back({row, visible[i], To_QString(clip[i])});
    }
    Report_Refused_Cells(parent, grid.Paste_Cells(changes, QStringLiteral("Paste Row")));
    return true;
}

void Report_Refused_Cells(QWidget* parent, int refused) {
    if (refused > 0) {
        Show_Error(parent, To_QString(kt::Count_Text(Text_Cell_Refused, Text_Cells_Refused,
                                                     refused)));
    }
}

bool Grid_Enter_Jump(Grid_View& grid, int key) {
    if (!kt::App().Enter_Jump || (key != Qt::Key_Return && key != Qt::Key_Enter)) {
        return false;
    }
    Grid_Model* model = grid.Grid();
    const std::vector<int> visible = model->Visible_Columns();
    const QModelIndex current = grid.currentIndex();
    // There is nowhere to jump, yet the key counts as used, so the caller does not go on to handle
    // it.
    if (visible.empty() || model->Row_Count() == 0 || !current.isValid()) {
        return true;
    }
    // Visible columns in the order the user sees them.
    std::vector<int> order = visible;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return grid.horizontalHeader()->visualIndex(a) < grid.horizontalHeader()->visualIndex(b);
    });
    auto at = std::find(order.begin(), order.end(), current.column());
    int row = current.row();
    int column;
    // With columns shown as 0, 2, 3 and five rows, (1, 2) goes to (1, 3), (1, 3) to (2, 0) and (4,
    // 3) to (0, 0). A current column that is not visible also leads to the first column of the
    // next row.
    if (at != order.end() && std::next(at) != order.end()) {
        column = *std::next(at);
    } else {
        column = order.front();
        row = row + 1 < model->Row_Count() ? row + 1 : 0;
    }
    grid.Select_Cell(row, column);
    return true;
}

int Widest_Text_Width(const Grid_View& grid, int column) {
    const Grid_Model* model = grid.Grid();
    const QFontMetrics cells(grid.font());
    const QFontMetrics header(grid.horizontalHeader()->font());
    // The margins the style draws around a cell's text and a header's text.
    const int cell_margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr,
                                                           &grid) +
                                 1);
    const int header_margin =
        2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid.horizontalHeader());
    int widest = header.horizontalAdvance(model->Column(column).Header) + header_margin;
    int widest_cell = 0;
    for (int r = 0; r < model->Row_Count(); ++r) {
        const QString& text = model->Cell(r, column);
        if (!text.isEmpty()) {
            widest_cell = std::max(widest_cell, cells.horizontalAdvance(text));
        }
    }
    // A header of 40 + 8 pixels and a widest cell of 60 + 6 give a width of 66.
    return std::max(widest, widest_cell + cell_margin);
}

bool Grid_Auto_Size(Grid_View& grid, int row, int column) {
    // The range check has to come before Widest_Text_Width, which reads the column without one of
    // its own.
    if (!kt::App().Auto_Size_Columns || row != Header_Row || column < 0 ||
        column >= grid.Grid()->Column_Count()) {
        return false;
    }
    grid.setColumnWidth(column, Widest_Text_Width(grid, column));
    return true;
}

} // namespace kt::ui

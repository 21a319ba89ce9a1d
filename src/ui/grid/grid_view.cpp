/*
 * Connects a QTableView to its Grid_Model and turns keys, clipboard text and header double clicks
 * into model operations. Cell changes are collected into one list and handed to the model in a
 * single call, and undo and redo run on the model's own stack. Enter reaches Grid_Enter_Jump by
 * two ways: keyPressEvent when no editor is open, and closeEditor when an editor has just
 * committed. Both ways, and the column sizing, act only while table_settings_ is set. Hidden
 * columns follow the model through its signals, while widths are set in Apply_Columns.
 */
#include "grid_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include "common/fit_text.h"
#include "grid_delegate.h"
#include "grid_ops.h"

namespace kt::ui {

// The model must not be null, since the connections and Apply_Columns use it at once. setModel
// does not take ownership, so the model has to stay alive as long as the view uses it.
Grid_View::Grid_View(Grid_Model* model, QWidget* parent)
    : QTableView(parent), model_(model), delegate_(new Grid_Delegate(this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(true);

    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Row height comes from the font: a text height of 16 gives rows of 20 pixels.
    rows->setDefaultSectionSize(fontMetrics().height() + 4);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setHighlightSections(true);

    QHeaderView* cols = horizontalHeader();
    cols->setSectionResizeMode(QHeaderView::Interactive);
    // The current column's caption keeps its weight: a bold caption would no
    // longer fit the width kept for it.
    cols->setHighlightSections(false);
    cols->setMinimumSectionSize(8);
    // Column sizing by double click is the grid's own rule (Grid_Auto_Size),
    // not the view's built-in one.
    disconnect(cols, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(cols, &QHeaderView::sectionDoubleClicked, this, &Grid_View::Header_Double_Clicked);
    // Has to follow the disconnect above, which drops the connections from this signal to this
    // view and would take this one with them.
    connect(cols, &QHeaderView::sectionHandleDoubleClicked, this,
            &Grid_View::Header_Double_Clicked);

    connect(model_, &Grid_Model::Column_Hidden_Changed, this,
            [this](int column, bool hidden) { setColumnHidden(column, hidden); });
    // After a reset the header may have new sections, so the hidden state is read from the model
    // again. Widths are not touched here.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < model_->Column_Count(); ++c) {
            setColumnHidden(c, model_->Column(c).Hidden);
        }
    });

    // QTableView's corner button has no public accessor, so it is found as the first button among
    // the children. This relies on no other button having been added to the view yet.
    corner_ = findChild<QAbstractButton*>();
    if (corner_) {
        corner_->installEventFilter(this);
    }
    Apply_Columns();
}

void Grid_View::Apply_Columns() {
    // This loop must run before the caption pass below, because setColumnWidth would otherwise put
    // the declared widths back over the widened ones.
    for (int c = 0; c < model_->Column_Count(); ++c) {
        const Grid_Column& col = model_->Column(c);
        setColumnWidth(c, col.Width);
        setColumnHidden(c, col.Hidden);
    }
    // A column is never narrower than its caption in the current language.
    Keep_Header_Texts_Whole(horizontalHeader());
}

void Grid_View::Set_Row_Number_Header(const QString& text, int width) {
    corner_text_ = text;
    verticalHeader()->setMinimumWidth(width);
    // The text is drawn by eventFilter, so a new title shows only once the corner is repainted.
    if (corner_) {
        corner_->update();
    }
}

int Grid_View::Selected_Row() const {
    // Follows the current cell, not the selection: with several rows selected it gives the row of
    // the current cell only.
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : 0;
}

void Grid_View::Select_Cell(int row, int column) {
    const QModelIndex i = model_->index(row, column);
    if (!i.isValid()) {
        return;
    }
    setCurrentIndex(i);
    scrollTo(i);
}

QString Grid_View::Selection_Text() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return {};
    }
    // Start values outside the valid rows, so the first selected cell replaces both.
    int top = model_->Row_Count();
    int bottom = -1;
    for (const QModelIndex& i : selected) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
    }
    std::vector<int> columns;
    // Asking the model for the visible columns drops hidden ones, which the selection model can
    // also list. A column is taken once, as soon as one selected cell lies in it.
    for (int c : model_->Visible_Columns()) {
        for (const QModelIndex& i : selected) {
            if (i.column() == c) {
                columns.push_back(c);
                break;
            }
        }
    }
    QStringList lines;
    // The result is a full rectangle, including unselected cells inside it. With (1, 0) and (3, 2)
    // selected, rows 1 to 3 of columns 0 and 2 are written: three lines of two cells.
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c : columns) {
            cells << model_->Cell(r, c);
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void Grid_View::Paste_Text(const QString& text) {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || text.isEmpty()) {
        return;
    }
    QString body = text;
    if (body.endsWith(QLatin1Char('\n'))) {
        body.chop(1);
    }
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const std::vector<int> visible = model_->Visible_Columns();
    auto first = std::find(visible.begin(), visible.end(), current.column());
    // A current cell in a hidden column gives no starting point among the visible ones, so nothing
    // is pasted.
    if (first == visible.end()) {
        return;
    }
    std::vector<Grid_Model::Cell_Change> changes;
    int row = current.row();
    // From row 4 and visible column 0, with column 1 hidden, the lines "x, tab, y" and "z" become
    // (4, 0) = x, (4, 2) = y and (5, 0) = z. Cells a short line does not reach are left out of the
    // changes, but an empty line still yields one empty cell.
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        if (row >= model_->Row_Count()) {
            break;
        }
        auto col = first;
        for (const QString& cell : line.split(QLatin1Char('\t'))) {
            // Cells beyond the last visible column are dropped here and so are not part of the
            // refused count.
            if (col == visible.end()) {
                break;
            }
            changes.push_back({row, *col, cell});
            ++col;
        }
        ++row;
    }
    Report_Refused_Cells(this, model_->Paste_Cells(changes, QStringLiteral("Paste")));
}

void Grid_View::Clear_Selected_Cells() {
    std::vector<Grid_Model::Cell_Change> changes;
    for (const QModelIndex& i : selectionModel()->selectedIndexes()) {
        const Grid_Column& col = model_->Column(i.column());
        // The selection model can list cells of hidden columns, for example when whole rows are
        // selected, so these are filtered out along with read-only cells and check boxes.
        if (!col.Read_Only && !col.Hidden && col.Editor != Cell_Editor::Check_Box) {
            changes.push_back({i.row(), i.column(), QString()});
        }
    }
    model_->Edit_Cells(changes, QStringLiteral("Clear"));
}

void Grid_View::keyPressEvent(QKeyEvent* event) {
    // While an editor is open, keys it passes on must not undo, paste or clear cells behind it.
    if (state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::Undo)) {
            model_->Undo_Stack()->undo();
            return;
        }
        // Both common redo shortcuts are accepted, whichever one the platform defines as standard.
        if (event->matches(QKeySequence::Redo) ||
            (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) ||
            (event->key() == Qt::Key_Z &&
             event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))) {
            model_->Undo_Stack()->redo();
            return;
        }
        if (event->matches(QKeySequence::Copy)) {
            QApplication::clipboard()->setText(Selection_Text());
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            Paste_Text(QApplication::clipboard()->text());
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            Clear_Selected_Cells();
            return;
        }
        // Tested before the plain Enter case below, which would otherwise swallow the key. Only
        // the key code is passed, so Enter jumps with modifiers held as well.
        if (table_settings_ && Grid_Enter_Jump(*this, event->key())) {
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            event->modifiers() == Qt::NoModifier) {
            event->accept(); // Enter belongs to the grid, it does not press OK
            return;
        }
    }
    // Tab moves between cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier)) {
        // The QWidget version is called by name because the item view's override turns the request
        // back into a Tab key press while tab navigation is on, which would move between cells.
        // The argument is true only for Tab without Shift, so Backtab goes backwards.
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab &&
                                    !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QTableView::keyPressEvent(event);
}

void Grid_View::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The base class closes the editor first, so the jump below starts from a view that is no
    // longer editing.
    QTableView::closeEditor(editor, hint);
    // The delegate closes an editor with SubmitModelCache on Enter.
    if (hint == QAbstractItemDelegate::SubmitModelCache && table_settings_) {
        Grid_Enter_Jump(*this, Qt::Key_Return);
    }
}

void Grid_View::Header_Double_Clicked(int column) {
    if (table_settings_) {
        Grid_Auto_Size(*this, Header_Row, column);
    }
}

bool Grid_View::eventFilter(QObject* watched, QEvent* event) {
    // Returning true after drawing keeps the button from painting itself over the title.
    if (watched == corner_ && event->type() == QEvent::Paint) {
        QPainter painter(corner_);
        QStyleOptionHeader opt;
        opt.initFrom(corner_);
        opt.state = QStyle::State_None | QStyle::State_Raised | QStyle::State_Horizontal;
        if (isEnabled()) {
            opt.state |= QStyle::State_Enabled;
        }
        opt.rect = corner_->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.text = corner_text_;
        opt.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_Header, &opt, &painter, corner_);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace kt::ui

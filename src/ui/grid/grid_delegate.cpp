/*
 * Edits and paints grid cells by the editor kind the model reports through Editor_Role. For text
 * and list cells the view asks createEditor for a widget, has setEditorData fill it and
 * setModelData write the result back. A check-box cell has no widget: paint draws its box and
 * editorEvent turns a click or key into a new check state. Both paths end in the model's setData,
 * which can still refuse the value.
 */
#include "grid_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "grid_model.h"

namespace kt::ui {

namespace {

// The kind travels as an int. If the model gives no value for the role, toInt yields 0, which is
// Text, so the cell is treated as plain text.
Cell_Editor Editor_Of(const QModelIndex& index) {
    return static_cast<Cell_Editor>(index.data(Grid_Model::Editor_Role).toInt());
}

} // namespace

QWidget* Grid_Delegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const Cell_Editor kind = Editor_Of(index);
    // A null editor tells the view that there is nothing to open; editorEvent does the toggling
    // instead.
    if (kind == Cell_Editor::Check_Box) {
        return nullptr;
    }
    if (kind == Cell_Editor::Pick_List || kind == Cell_Editor::List_With_Text) {
        auto* combo = new QComboBox(parent);
        combo->setFrame(false);
        combo->setEditable(kind == Cell_Editor::List_With_Text);
        // By default an editable combo box adds the typed text to its own items on Enter; here
        // that text goes only to the cell.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMaxVisibleItems(16);
        combo->addItems(index.data(Grid_Model::Items_Role).toStringList());
        // Only the editable kind has a line edit, so a pick list skips the completer and the
        // length limit.
        if (combo->lineEdit()) {
            // The typed text is the cell's text: no completion into list items.
            combo->setCompleter(nullptr);
            if (const int limit = index.data(Grid_Model::Max_Length_Role).toInt(); limit > 0) {
                combo->lineEdit()->setMaxLength(limit);
            }
        }
        return combo;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The base class chooses the widget from the type of the edit value, so the cast checks that
    // it really is a line edit before limiting it.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (const int limit = index.data(Grid_Model::Max_Length_Role).toInt(); limit > 0) {
            line->setMaxLength(limit);
        }
    }
    return editor;
}

void Grid_Delegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        // A text that is not among the items gives index -1, which selects nothing. In an editable
        // box, changing the index also changes the edit text, so the cell's text must be set
        // afterwards.
        combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
        if (combo->isEditable()) {
            combo->setEditText(text);
        }
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void Grid_Delegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->isEditable()) {
            model->setData(index, combo->currentText(), Qt::EditRole);
        } else if (combo->currentIndex() >= 0) {
            // A pick list only ever writes one of its items; closing it without a
            // choice keeps what the cell held.
            model->setData(index, combo->currentText(), Qt::EditRole);
        }
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void Grid_Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    if (Editor_Of(index) != Cell_Editor::Check_Box) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Background and selection as for any cell, without text or indicator.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    // The indicator flag was removed for the background and is put back here because the style
    // needs it to lay out an indicator. Only the size of that rectangle is used; the box is then
    // centred in the cell.
    QStyleOptionViewItem box = opt;
    box.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect ind = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
    box.rect = QRect(QPoint(0, 0), ind.size());
    box.rect.moveCenter(option.rect.center());
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                       : QStyle::State_Off;
    // The model leaves this flag off for read-only columns, so their boxes are drawn greyed.
    if (!(index.flags() & Qt::ItemIsUserCheckable)) {
        box.state &= ~QStyle::State_Enabled;
    }
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool Grid_Delegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (Editor_Of(index) != Cell_Editor::Check_Box) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Let the view select the cell; a double click must not open anything.
        return me->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonDblClick;
    }
    // The toggle waits for the left button to be released inside the cell, so pressing and then
    // dragging out changes nothing.
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint())) {
            return false;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() != Qt::Key_Space && ke->key() != Qt::Key_Select) {
            return false;
        }
        break;
    }
    default:
        return false;
    }
    // The new state is the opposite of what the model holds now. Going through setData keeps the
    // edit guard and the undo step, and its result tells the view whether the event was used.
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace kt::ui

#pragma once
// The one delegate of the grids: it reads the editor kind of a cell from the
// model. Check-box cells are painted centred and toggled by one click anywhere
// in the cell or by the space key; list cells get a combo box only while they
// are being edited, so a column of long lists costs no widgets.

#include <QStyledItemDelegate>

namespace kt::ui {

class Grid_Delegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace kt::ui

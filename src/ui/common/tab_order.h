#pragma once
// Tab follows what the user sees.

class QWidget;

namespace kt::ui {

/// Chains the controls of `window` that take the focus by Tab and can be seen
/// (shown, and not lying wholly outside the shown part of a parent, as the rows
/// of a collapsed group box do) from top to bottom, left to right within a row.
/// Controls that cannot be seen leave the Tab chain (they keep click focus)
/// until a later call finds them visible again. Call it after every change of
/// the layout.
void Order_Tab_By_Layout(QWidget* window);

} // namespace kt::ui

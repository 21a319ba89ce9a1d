#pragma once
// Tab follows what the user sees.

class QWidget;

namespace kt::ui {

/// A widget with this property set to true (the button panel of a window)
/// comes last in the chain, after every control above it.
inline constexpr const char* Tab_Last_Property = "kt_tab_last";

/// Chains the controls of `window` that take the focus by Tab and can be seen
/// (shown, and not lying wholly outside the shown part of a parent, as the rows
/// of a collapsed group box do) from top to bottom, left to right within a row.
/// Shown controls that cannot be seen leave the Tab chain (they keep click
/// focus) until a later call finds them in sight again; hidden ones keep their
/// policy, as Tab passes over them while they are hidden. A control in a scrolled area
/// counts as seen where scrolling brings it into view. When the control that
/// holds the focus can no longer be seen, the focus goes to the nearest control
/// that can: one in the same group first. Call it after every change of the
/// layout.
void Order_Tab_By_Layout(QWidget* window);

} // namespace kt::ui

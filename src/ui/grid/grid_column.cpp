/*
 * Decides whether a text may go into a cell under its column's editor kind, and in what form it is
 * stored.
 */
#include "grid_column.h"

namespace kt::ui {

bool Accept_Cell_Text(const Grid_Column& column, const QString& text, QString& out) {
    switch (column.Editor) {
    case Cell_Editor::Check_Box: {
        // A pasted " y " is stored as "Y", while an empty text is refused.
        const QString key = text.trimmed().toUpper();
        if (key == Ticked_Text() || key == Unticked_Text()) {
            out = key;
            return true;
        }
        return false;
    }
    case Cell_Editor::Pick_List:
        // The closed list's editor can only choose an item as it is written.
        if (text.isEmpty() || column.Items.contains(text, Qt::CaseSensitive)) {
            out = text;
            return true;
        }
        return false;
    case Cell_Editor::Text:
    case Cell_Editor::List_With_Text:
        break;
    }
    // With a limit of 3, "ABCDE" becomes "ABC" instead of being refused.
    out = column.Max_Length > 0 ? text.left(column.Max_Length) : text;
    return true;
}

} // namespace kt::ui

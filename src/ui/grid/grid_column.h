#pragma once
// The declaration of one column of a table window: what the header says, which
// attribute of the window's file the column holds, how its cells are edited and
// how it looks. A table window is a list of these plus its own rules.

#include <QColor>
#include <QString>
#include <QStringList>

namespace kt::ui {

/// How the cells of a column are edited.
enum class Cell_Editor {
    Text,          // free text, in a line editor
    Check_Box,     // "Y" ticked, anything else not ticked; toggled by click or space
    Pick_List,     // only an item of the list (a combo box while editing)
    List_With_Text // the list, or typed text (an editable combo box while editing)
};

struct Grid_Column {
    int Header_Text = -1; // text-table index of the header, -1 when the window sets it
    QString Header;       // the header shown (Set_Lang fills it from Header_Text)
    QString Attribute;    // attribute name in the window's file, may be empty
    Cell_Editor Editor = Cell_Editor::Text;
    int Width = 64;    // pixels
    QColor Background; // cell colour; invalid: the view's base colour
    QStringList Items; // items of a list column (implicitly shared)
    bool Hidden = false;
    bool Read_Only = false;
    int Max_Length = 0; // longest text the editor takes; 0: no limit
    int Hint_Text = -1; // text-table index of the header's hint, -1: none
    QString Hint;       // the header's hint shown (Set_Lang fills it from Hint_Text)
};

inline const QString& Ticked_Text() {
    static const QString y = QStringLiteral("Y");
    return y;
}
inline const QString& Unticked_Text() {
    static const QString n = QStringLiteral("N");
    return n;
}
/// A check-box cell is ticked only when it holds exactly "Y".
inline bool Is_Ticked(const QString& text) {
    return text == Ticked_Text();
}

/// The text a cell of `column` holds when `text` is put into it by any path
/// other than loading a file (typing, pasting, a program's edit), by the rule of
/// the cell's editor; false when the editor would not take it:
/// - a check box takes "Y" or "N", compared trimmed and upper-cased;
/// - a pick list takes one of its items as it stands, or an empty text (the
///   Delete key empties a cell of any kind but a check box);
/// - a text cell and the typed text of a list-with-text cell are cut to the
///   column's length limit.
bool Accept_Cell_Text(const Grid_Column& column, const QString& text, QString& out);

} // namespace kt::ui

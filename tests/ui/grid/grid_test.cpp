// The grid engine: model, row operations, delegate and view keys.

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "grid/grid_model.h"
#include "grid/grid_ops.h"
#include "grid/grid_view.h"
#include "shell/app_state.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

using namespace kt::ui;

namespace {

// Enable (check box), Name, Kind (pick list), hidden Code, Flag (check box).
std::vector<Grid_Column> Columns() {
    std::vector<Grid_Column> c(5);
    c[0].Header = "Enable";
    c[0].Editor = Cell_Editor::Check_Box;
    c[1].Header = "Name";
    c[2].Header = "Kind";
    c[2].Editor = Cell_Editor::Pick_List;
    c[2].Items = {"A", "B", "C"};
    c[3].Header = "Code";
    c[3].Hidden = true;
    c[4].Header = "Flag";
    c[4].Editor = Cell_Editor::Check_Box;
    return c;
}

QStringList Row(const Grid_Model& m, int r) {
    return m.Row_Cells(r);
}

// Rows "Y", "n<r>", "A", "h<r>", "N" for every row.
void Fill(Grid_Model& m) {
    std::vector<QStringList> rows;
    for (int r = 0; r < m.Row_Count(); ++r) {
        rows.push_back({"Y", QString("n%1").arg(r), "A", QString("h%1").arg(r), "N"});
    }
    m.Load(rows);
}

} // namespace

class Grid_Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { kt::Texts().Load_Default_Texts(); }
    void init() {
        kt::App().Row_Clipboard.clear();
        kt::App().Enter_Jump = false;
        kt::App().Auto_Size_Columns = false;
    }

    void model_passes_the_model_tester_through_every_operation() {
        Grid_Model m(Columns(), 6);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Fill(m);
        Insert_Row(m, 2);
        Delete_Row(m, 0);
        QVERIFY(m.setData(m.index(1, 1), "x"));
        QVERIFY(m.setData(m.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        m.Undo_Stack()->undo();
        m.Undo_Stack()->redo();
        m.Reset_Rows(3);
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.headerData(2, Qt::Vertical).toString(), QString("3"));
    }

    void insert_at_first_row_of_a_full_grid_loses_the_last_row_and_undoes() {
        Grid_Model m(Columns(), 4);
        Fill(m);
        const auto before = std::vector<QStringList>{Row(m, 0), Row(m, 1), Row(m, 2), Row(m, 3)};
        Insert_Row(m, 0);
        QCOMPARE(Row(m, 0), QStringList({"", "", "", "", ""})); // Enable and hidden too
        QCOMPARE(Row(m, 1), before[0]);
        QCOMPARE(Row(m, 2), before[1]);
        QCOMPARE(Row(m, 3), before[2]); // row 4's texts are gone
        m.Undo_Stack()->undo();
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(Row(m, r), before[r]);
        }
        m.Undo_Stack()->redo();
        QCOMPARE(Row(m, 3), before[2]);
        // Inserting at the last row only empties it.
        Insert_Row(m, 3);
        QCOMPARE(Row(m, 3), QStringList({"", "", "", "", ""}));
        QCOMPARE(Row(m, 2), before[1]);
    }

    void delete_moves_rows_up_and_empties_the_last_row() {
        Grid_Model m(Columns(), 4);
        Fill(m);
        const QStringList r1 = Row(m, 1), r2 = Row(m, 2), r3 = Row(m, 3), r0 = Row(m, 0);
        Delete_Row(m, 3); // the last row: only emptied
        QCOMPARE(Row(m, 3), QStringList({"", "", "", "", ""}));
        QCOMPARE(Row(m, 2), r2);
        m.Undo_Stack()->undo();
        QCOMPARE(Row(m, 3), r3);

        Delete_Row(m, 0);
        QCOMPARE(Row(m, 0), r1);
        QCOMPARE(Row(m, 1), r2);
        QCOMPARE(Row(m, 2), r3);
        QCOMPARE(Row(m, 3), QStringList({"", "", "", "", ""}));
        QCOMPARE(m.Cell(0, 3), QString("h1")); // the hidden column moved with its row
        m.Undo_Stack()->undo();
        QCOMPARE(Row(m, 0), r0);
        QCOMPARE(Row(m, 3), r3);
    }

    void copy_takes_visible_cells_and_paste_checks_flag_size_and_use() {
        Grid_Model read(Columns(), 4), write(Columns(), 4);
        Fill(read);
        Fill(write);
        Row_Copy_Flags flags;
        Recording_Messages messages;

        Copy_Row(write, 2);
        flags.Set_Copied(&write);
        QCOMPARE(kt::App().Row_Clipboard,
                 (std::vector<std::string>{"Y", "n2", "A", "N"})); // no hidden cell
        // Pasting into the other grid: its flag was cleared by the copy.
        QVERIFY(!Paste_Row(read, 0, flags.Copied(&read)));
        QCOMPARE(messages.Errors(), QStringList({Txt_Q(2402)}));
        QCOMPARE(read.Cell(0, 1), QString("n0"));

        // A clipboard of another width (a grid with other visible columns).
        messages.Clear();
        kt::App().Row_Clipboard = {"Y", "x"};
        QVERIFY(!Paste_Row(write, 0, true));
        QCOMPARE(messages.Errors(), QStringList({Txt_Q(2401)}));

        // A row whose only non-empty cells are check boxes is not in use.
        messages.Clear();
        Copy_Row(write, 2);
        write.Edit_Cells({{0, 1, ""}, {0, 2, " "}, {0, 3, ""}});
        QVERIFY(Paste_Row(write, 0, true));
        QVERIFY(messages.Messages.empty());
        QCOMPARE(Row(write, 0), QStringList({"Y", "n2", "A", "", "N"}));

        // A row in use asks 2400; No keeps it, Yes overwrites.
        messages.Answer(false);
        QVERIFY(!Paste_Row(write, 1, true));
        QCOMPARE(messages.Questions(), QStringList({Txt_Q(2400)}));
        QCOMPARE(write.Cell(1, 1), QString("n1"));
        messages.Answer(true);
        QVERIFY(Paste_Row(write, 1, true));
        QCOMPARE(write.Cell(1, 1), QString("n2"));
        QCOMPARE(write.Cell(1, 3), QString("h1")); // hidden cell untouched
        write.Undo_Stack()->undo();
        QCOMPARE(write.Cell(1, 1), QString("n1"));
        QCOMPARE(messages.Unanswered, 0);
    }

    void a_row_is_in_use_by_the_tables_own_trimming_rule() {
        // Blanks and control characters do not make a row used; any other text
        // does, a non-breaking space included (the table counts such a row).
        struct Case {
            const char* text;
            bool in_use;
        };
        const Case cases[] = {
            {" \t\r\n", false}, {"\x01\x1f ", false}, {"\xc2\xa0", true}, {"\xe2\x80\x83", true}};
        Grid_Model m(Columns(), 2);
        Fill(m);
        Copy_Row(m, 1);
        Recording_Messages messages;
        for (const Case& c : cases) {
            messages.Clear();
            m.Edit_Cells({{0, 1, QString::fromUtf8(c.text)}, {0, 2, ""}});
            QVERIFY(Paste_Row(m, 0, true) != c.in_use); // a question is answered No
            QCOMPARE(messages.Questions().size(), c.in_use ? 1 : 0);
        }
    }

    void enter_jump_moves_across_visible_columns_and_wraps() {
        Grid_Model m(Columns(), 3);
        Grid_View v(&m);
        v.Bind_Table_Settings(true);
        v.Select_Cell(0, 2);
        QTest::keyClick(&v, Qt::Key_Return); // setting off: nothing moves
        QCOMPARE(v.currentIndex(), m.index(0, 2));

        kt::App().Enter_Jump = true;
        QTest::keyClick(&v, Qt::Key_Return);
        QCOMPARE(v.currentIndex(), m.index(0, 4)); // the hidden column is skipped
        QTest::keyClick(&v, Qt::Key_Return);
        QCOMPARE(v.currentIndex(), m.index(1, 0));
        v.Select_Cell(2, 4);
        QTest::keyClick(&v, Qt::Key_Enter);
        QCOMPARE(v.currentIndex(), m.index(0, 0)); // wrap to the first data cell

        // Enter that commits an edit moves on as well.
        v.Select_Cell(1, 1);
        QTest::keyClick(&v, Qt::Key_Q);
        QVERIFY(v.Is_Editing());
        auto* editor = v.findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(m.Cell(1, 1), QString("q"));
        QTRY_COMPARE(v.currentIndex(), m.index(1, 2));

        // A grid that does not bind the table settings keeps Enter to itself.
        Grid_View unbound(&m);
        unbound.Select_Cell(0, 1);
        QTest::keyClick(&unbound, Qt::Key_Return);
        QCOMPARE(unbound.currentIndex(), m.index(0, 1));
    }

    void auto_size_only_on_a_header_while_the_setting_is_on() {
        Grid_Model m(Columns(), 3);
        m.Edit_Cell(1, 1, "a rather long text in one cell");
        Grid_View v(&m);
        v.Bind_Table_Settings(true);
        v.setColumnWidth(1, 20);
        QVERIFY(!Grid_Auto_Size(v, Header_Row, 1));
        emit v.horizontalHeader()->sectionDoubleClicked(1);
        QCOMPARE(v.columnWidth(1), 20);
        kt::App().Auto_Size_Columns = true;
        QVERIFY(!Grid_Auto_Size(v, 1, 1)); // a data cell
        QCOMPARE(v.columnWidth(1), 20);
        emit v.horizontalHeader()->sectionDoubleClicked(1);
        QCOMPARE(v.columnWidth(1), Widest_Text_Width(v, 1));
        // The sized column shows the longest text whole, with no "..." left.
        QStyleOptionViewItem option;
        option.initFrom(&v);
        option.rect = v.visualRect(m.index(1, 1));
        option.text = m.Cell(1, 1);
        option.features |= QStyleOptionViewItem::HasDisplay;
        const QRect text_rect = v.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &v);
        QCOMPARE(v.fontMetrics().elidedText(option.text, Qt::ElideRight, text_rect.width()),
                 option.text);
    }

    void check_box_cells_toggle_by_click_and_space_and_undo() {
        Grid_Model m(Columns(), 3);
        m.Load({{"Y"}, {"x"}, {"N"}});
        Grid_View v(&m);
        v.resize(500, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(m.data(m.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // A click anywhere in the cell, not only on the box.
        const QRect cell = v.visualRect(m.index(0, 0));
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(2, 2));
        QCOMPARE(m.Cell(0, 0), QString("N"));
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.visualRect(m.index(1, 0)).center());
        QCOMPARE(m.Cell(1, 0), QString("Y")); // "x" showed unticked
        v.Select_Cell(2, 0);
        QTest::keyClick(&v, Qt::Key_Space);
        QCOMPARE(m.Cell(2, 0), QString("Y"));
        QVERIFY(!v.Is_Editing()); // no editor for a check box

        QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m.Cell(2, 0), QString("N"));
        QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m.Cell(1, 0), QString("x"));
        QTest::keyClick(&v, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m.Cell(1, 0), QString("Y"));
        QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m.Cell(2, 0), QString("Y"));

        // A window may refuse a tick.
        m.Set_Edit_Guard([](int row, int, const QString&) { return row != 0; });
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.visualRect(m.index(0, 0)).center());
        QCOMPARE(m.Cell(0, 0), QString("N"));
        // A paste asks the same guard, cell by cell.
        Recording_Messages messages;
        v.Select_Cell(0, 0);
        v.Paste_Text("Y\tp\nY\tq");
        QCOMPARE(Row(m, 0).mid(0, 2), QStringList({"N", ""}));
        QCOMPARE(Row(m, 1).mid(0, 2), QStringList({"Y", "q"}));
        QVERIFY(messages.Errors().isEmpty()); // the guard speaks for itself
    }

    void list_cells_get_a_combo_box_only_while_editing() {
        std::vector<Grid_Column> cols = Columns();
        QStringList many;
        for (int i = 0; i < 1440; ++i) {
            many << QString::number(i);
        }
        cols[2].Items = many;
        Grid_Model m(cols, 512);
        Grid_View v(&m);
        v.resize(600, 400);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.findChildren<QComboBox*>().size(), 0);

        v.Select_Cell(5, 2);
        v.edit(m.index(5, 2));
        auto combos = v.findChildren<QComboBox*>();
        QCOMPARE(combos.size(), 1);
        QCOMPARE(combos[0]->count(), 1440);
        QVERIFY(!combos[0]->isEditable());
        combos[0]->setCurrentIndex(1439);
        QTest::keyClick(combos[0], Qt::Key_Return);
        QTRY_COMPARE(m.Cell(5, 2), QString("1439"));
        QTRY_COMPARE(v.findChildren<QComboBox*>().size(), 0);

        // Escape leaves the cell as it was.
        v.Select_Cell(6, 1);
        QTest::keyClick(&v, Qt::Key_A);
        auto* editor = v.findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(m.Cell(6, 1), QString());
    }

    void rectangle_copy_and_paste_is_one_undo_step() {
        Grid_Model m(Columns(), 4);
        Fill(m);
        Grid_View v(&m);
        v.selectionModel()->select(QItemSelection(m.index(0, 1), m.index(1, 4)),
                                   QItemSelectionModel::Select);
        QCOMPARE(v.Selection_Text(), QString("n0\tA\tN\nn1\tA\tN")); // no hidden cell
        v.Select_Cell(2, 1);
        v.Paste_Text("x\tB\ty\nz\tC\n");
        QCOMPARE(Row(m, 2), QStringList({"Y", "x", "B", "h2", "Y"}));
        QCOMPARE(Row(m, 3), QStringList({"Y", "z", "C", "h3", "N"}));
        m.Undo_Stack()->undo();
        QCOMPARE(m.Cell(2, 1), QString("n2"));
        QCOMPARE(m.Cell(3, 2), QString("A"));
        // Past the last row nothing is written.
        v.Select_Cell(3, 1);
        v.Paste_Text("p\nq\nr");
        QCOMPARE(m.Cell(3, 1), QString("p"));
    }

    void pasted_values_pass_the_rule_of_the_cell_editor() {
        // Check box, pick list, list with typed text (6 at most), text (4 at
        // most), read-only text.
        std::vector<Grid_Column> cols(5);
        cols[0].Editor = Cell_Editor::Check_Box;
        cols[1].Editor = Cell_Editor::Pick_List;
        cols[1].Items = {"1", "2", "M1", "M8"};
        cols[2].Editor = Cell_Editor::List_With_Text;
        cols[2].Items = {"Analog Input"};
        cols[2].Max_Length = 6;
        cols[3].Max_Length = 4;
        cols[4].Read_Only = true;
        struct Case {
            int column;
            const char* pasted;
            const char* kept; // the cell's text afterwards
            bool refused;
        };
        const Case cases[] = {
            {0, "Y", "Y", false},     {0, " y ", "Y", false},   {0, "n", "N", false},
            {0, "yes", "old", true},  {0, "1", "old", true},
            {1, "M8", "M8", false},   {1, "M9", "old", true},   {1, "m1", "old", true},
            {1, " 2", "old", true},   {2, "Analog Input", "Analog", false},
            {2, "x y", "x y", false}, {3, "abcdefgh", "abcd", false}, {4, "z", "old", true},
        };
        for (const Case& c : cases) {
            const QString label = QString("column %1, \"%2\"").arg(c.column).arg(c.pasted);
            Grid_Model m(cols, 2);
            m.Load({{"old", "old", "old", "old", "old"}});
            Grid_View v(&m);
            Recording_Messages messages;
            v.Select_Cell(0, c.column);
            v.Paste_Text(QString::fromUtf8(c.pasted));
            QVERIFY2(m.Cell(0, c.column) == QString::fromUtf8(c.kept), qPrintable(label));
            QVERIFY2(messages.Errors() ==
                         (c.refused ? QStringList{Txt_Q(kt::Text_Cell_Refused)} : QStringList{}),
                     qPrintable(label));
            // Typing through the model follows the same rule.
            Grid_Model typed(cols, 1);
            typed.Load({{"old", "old", "old", "old", "old"}});
            QVERIFY2(typed.setData(typed.index(0, c.column), QString::fromUtf8(c.pasted)) != c.refused,
                     qPrintable(label));
            QVERIFY2(typed.Cell(0, c.column) == QString::fromUtf8(c.kept), qPrintable(label));
        }

        // A rectangle: the refused cells keep their texts, one message counts
        // them, one undo step takes the whole paste back.
        Grid_Model m(cols, 3);
        Grid_View v(&m);
        Recording_Messages messages;
        v.Select_Cell(0, 0);
        v.Paste_Text("y\tM9\tText\tLonger\nmaybe\t2\t\tab\nN\tabc\tq\tr\n");
        QCOMPARE(Row(m, 0), QStringList({"Y", "", "Text", "Long", ""}));
        QCOMPARE(Row(m, 1), QStringList({"", "2", "", "ab", ""}));
        QCOMPARE(Row(m, 2), QStringList({"N", "", "q", "r", ""}));
        QCOMPARE(messages.Errors(),
                 QStringList({Txt_Q(kt::Text_Cells_Refused).replace("%1", "3")}));
        QCOMPARE(m.Undo_Stack()->count(), 1);
        m.Undo_Stack()->undo();
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(Row(m, r), QStringList({"", "", "", "", ""}));
        }

        // A row pasted from another grid with the same number of columns: an
        // empty text empties a pick list (as the Delete key does) but is no
        // check-box value.
        m.Load({{"Y", "M1", "p", "q", "r"}});
        kt::App().Row_Clipboard = {"", "", "a", "b", "c"};
        messages.Clear();
        messages.Answer(true); // overwrite the row in use
        QVERIFY(Paste_Row(m, 0, true));
        QCOMPARE(Row(m, 0), QStringList({"Y", "", "a", "b", "r"}));
        QCOMPARE(messages.Errors(),
                 QStringList({Txt_Q(kt::Text_Cells_Refused).replace("%1", "2")}));
    }

    void a_typed_text_stops_at_the_column_limit() {
        std::vector<Grid_Column> cols(1);
        cols[0].Max_Length = 3;
        Grid_Model m(cols, 1);
        Grid_View v(&m);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.Select_Cell(0, 0);
        QTest::keyClick(&v, Qt::Key_A);
        auto* editor = v.findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, "bcdef");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(m.Cell(0, 0), QString("abc"));
    }
};

QTEST_MAIN(Grid_Test)
#include "grid_test.moc"

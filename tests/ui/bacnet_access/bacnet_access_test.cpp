// The "Set BACnet Access" window and the EDE import window, headless.

#include <QApplication>
#include <QHeaderView>
#include <QLabel>

#include <QSet>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "bacnet_access/access_tables.h"
#include "bacnet_access/data_area_map.h"
#include "bacnet_access/data_area_view.h"
#include "bacnet_access/tf_bacnet_access.h"
#include "texts/extra_texts.h"
#include "bacnet_access/tf_import_ede_file.h"
#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "shell/app_state.h"
#include "texts/text_table.h"

using namespace kt::ui;
using kt::Read_Col;
using kt::Write_Col;

namespace {

// The macro is a string literal joined to the folder name at compile time. The closing slash
// matters, since file names are appended directly.
const QString Fixtures = QStringLiteral(KT_TEST_FIXTURES "/grid/");

// QVERIFY leaves the function it stands in with a plain return, so this helper must be void, and a
// failure here ends the helper but not the test that called it.
void Write_Par_Gen(const QString& dir, int type) {
    QFile f(dir + "/ParGen.xml");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        QString("<ParGen><BACnet_Master_Type>%1</BACnet_Master_Type></ParGen>").arg(type).toUtf8());
}

// A valid read row (type 0 or 1 address) with the given Position.
void Fill_Read_Row(kt::Access_Table& t, int r, const std::string& device, int position) {
    t.Cell(r, Read_Col::Enable) = "Y";
    t.Cell(r, Read_Col::Device) = device;
    t.Cell(r, Read_Col::Object_Type) = "Analog Input";
    // The instance is the one-based row number, which lets a test recognise a row after it has
    // moved.
    t.Cell(r, Read_Col::Instance) = std::to_string(r + 1);
    t.Cell(r, Read_Col::Property) = "Present Value (85)";
    // Four bytes per row: callers that want rows without overlaps must place them at least 4
    // positions apart.
    t.Cell(r, Read_Col::NumByte) = "4";
    t.Cell(r, Read_Col::Enable_Destination) = "N";
    t.Cell(r, Read_Col::PollTime) = "1000";
    t.Cell(r, Read_Col::MaxError) = "0";
    t.Cell(r, Read_Col::Position) = std::to_string(position);
    t.Cell(r, Read_Col::StartBit) = "0";
    t.Cell(r, Read_Col::Swap) = "N";
    t.Cell(r, Read_Col::FloatToInt) = "N";
    t.Cell(r, Read_Col::Mnemonic) = "row " + std::to_string(r + 1);
}

// A temporary project folder with the two paths the window works on. Neither file exists until a
// test writes it, so a missing file is tested by simply not creating it. Tests declare it before
// the window, so the folder outlives the window.
struct Project {
    QTemporaryDir dir;
    std::filesystem::path Par_Gen() const { return To_Path(dir.path() + "/ParGen.xml"); }
    std::filesystem::path Access() const {
        return To_Path(dir.path() + "/BACnet_Master_Access.xml");
    }
    // Saves `rows` valid read rows and no write row.
    void Save_Read_Rows(int rows, int type = 0) {
        kt::Access_Table read(kt::Access_Kind::Read), write(kt::Access_Kind::Write);
        for (int r = 0; r < rows; ++r) {
            // Row r gets address 192.168.0.(10 + r) and position 4 * r, so three rows are .10, .11
            // and .12 and fill bytes 0 to 11 without a gap.
            Fill_Read_Row(read, r, "192.168.0." + std::to_string(10 + r), 4 * r);
        }
        std::string error;
        QVERIFY(kt::Save_Access_File(Access(), read, write, type, error));
    }
    // The result and the error text of the load are dropped; callers judge the file by the number
    // of content rows they get back.
    kt::BACnet_Access_Tables Load() const {
        kt::BACnet_Access_Tables t;
        std::string error;
        kt::Load_Access_File(Access(), t.read, t.write, error);
        return t;
    }
};

/// Imports every marked object of the chosen EDE file to `device` through the
/// import window's OK; returns that window, left as the import left it.
TFImportEDEFile* Import_All_To(TFBACnetAccess& w, const QString& device) {
    // Stays null when the click never reaches the import window, for example after a cancelled
    // file choice, so callers check it before use.
    TFImportEDEFile* shown = nullptr;
    const auto run = w.Run_Import;
    // Performs the user's steps in code, so no input is awaited. FormShow must run first because
    // it reads the EDE file and fills the list that OK imports. If it fails, the import is given
    // up as Rejected, but the window is still handed back.
    w.Run_Import = [&shown, device](TFImportEDEFile& imp) {
        shown = &imp;
        if (!imp.FormShow()) {
            return int(QDialog::Rejected);
        }
        imp.E_ID_IP->setText(device);
        imp.Btn_OKClick();
        return imp.result();
    };
    // The click chooses the file and calls Run_Import before it returns, so `shown` is set by the
    // next line.
    w.Btn_Import_CSVClick();
    w.Run_Import = run; // the stand-in refers to this call's `shown`
    return shown;
}

} // namespace

// Qt Test runs each private slot as one test, with initTestCase once at the start and init before
// each of them. Most tests write the project files, give the window their paths, create a
// Recording_Messages to collect messages and preset answers, and call FormShow to load. Edits then
// go through the grid models or the button handlers, and the outcome is read from the models, the
// dialog result or the saved file.
class BACnet_Access_Test : public QObject {
    Q_OBJECT

private slots:
    // Expected texts are looked up by number with Txt_Q, so the text table must be filled before
    // the first test.
    void initTestCase() { kt::Texts().Load_Default_Texts(); }
    // The folder last used for EDE files is application-wide state that some tests set; clearing
    // it keeps one test from influencing the next.
    void init() { kt::App().EDE_File_Path.clear(); }

    void client_width_follows_the_screen_width() {
        // The width is a step, not a proportion: one pixel more of screen, from 1270 to 1271,
        // moves the client width from 1000 to 1305.
        QCOMPARE(TFBACnetAccess::Client_Width_For_Screen(1270), 1000);
        QCOMPARE(TFBACnetAccess::Client_Width_For_Screen(1271), 1305);
    }

    void columns_are_declared_with_texts_widths_editors_and_colours() {
        TFBACnetAccess w;
        QCOMPARE(w.windowTitle(), Txt_Q(600));
        QCOMPARE(w.ACG1_Model->Column_Count(), 18);
        QCOMPARE(w.ACG2_Model->Column_Count(), 22);
        QCOMPARE(w.ACG1->Row_Number_Header(), Txt_Q(608));
        // The row count is there before any file is loaded, as FormShow has not been called.
        QCOMPARE(w.ACG1_Model->Row_Count(), 512);
        const Grid_Column& en = w.ACG1_Model->Column(Read_Col::Enable);
        QCOMPARE(en.Header, Txt_Q(690));
        QCOMPARE(en.Editor, Cell_Editor::Check_Box);
        QCOMPARE(en.Background, QColor(0xFF, 0xD8, 0xB0));
        // The same column has its own width in each grid, 307 pixels for reading and 66 for
        // writing.
        QCOMPARE(w.ACG1->columnWidth(Read_Col::Mnemonic), 307);
        QCOMPARE(w.ACG2->columnWidth(Write_Col::Mnemonic), 66);
        QCOMPARE(w.ACG1_Model->Column(Read_Col::Object_Type).Editor, Cell_Editor::List_With_Text);
        QCOMPARE(w.ACG1_Model->Column(Read_Col::Object_Type).Items.size(), 15);
        // The write grid offers fewer object types than the read grid, 9 against 15, so the two
        // lists cannot be shared.
        QCOMPARE(w.ACG2_Model->Column(Write_Col::Object_Type).Items.size(), 9);
        QCOMPARE(w.ACG2_Model->Column(Write_Col::Data_Type).Editor, Cell_Editor::Pick_List);
        // The whole list is compared in order, so inserting or moving an entry fails here, not
        // just removing one.
        QCOMPARE(w.ACG1_Model->Column(Read_Col::Destination_Length).Items,
                 QStringList({"1", "2", "6", "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8"}));
        QCOMPARE(w.ACG2_Model->Column(Write_Col::OnTimer).Header, Txt_Q(630));
    }

    void device_column_follows_the_bacnet_type() {
        struct Case {
            int type;
            QString header; // empty: hidden
        };
        const Case cases[] = {{0, "IP Address"}, {1, "Slave ID"}, {2, ""}};
        for (const Case& c : cases) {
            Project p;
            // The type is read from this file in FormShow, so it has to be written before that
            // call.
            Write_Par_Gen(p.dir.path(), c.type);
            TFBACnetAccess w;
            w.Set_Files(p.Par_Gen(), p.Access());
            Recording_Messages messages;
            QVERIFY(w.FormShow());
            // No access file was saved in this project, so this also proves that opening without
            // one is no error.
            QVERIFY(messages.Messages.empty());
            QCOMPARE(w.App_BACnet_Type, c.type);
            for (Grid_View* g : {w.ACG1, w.ACG2}) {
                // The read column number is used on both grids, which holds only while the write
                // grid keeps its device column at the same index.
                QCOMPARE(g->isColumnHidden(Read_Col::Device), c.header.isEmpty());
                if (!c.header.isEmpty()) {
                    QCOMPARE(g->Grid()->Column(Read_Col::Device).Header, c.header);
                }
            }
            // The positions cover the bytes 0 to 1439 of the data area, whatever the type.
            QCOMPARE(w.ACG1_Model->Column(Read_Col::Position).Items.size(), 1440);
        }
    }

    void type_2_keys_rows_by_object_type() {
        Project p;
        Write_Par_Gen(p.dir.path(), 2);
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        kt::Access_Table read(kt::Access_Kind::Read), write(kt::Access_Kind::Write);
        // Under type 0 or 1 an empty device would end the content, so both rows would be lost on
        // saving. Under type 2 the device column is hidden and the object type marks a row as
        // filled.
        Fill_Read_Row(read, 0, "", 0); // no device address at all
        Fill_Read_Row(read, 1, "", 4);
        w.Tables_To_Grids(read, write);
        w.Btn_OKClick();
        QCOMPARE(messages.Errors(), QStringList());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The argument is the BACnet type, which decides the column that tells filled rows from
        // empty ones; it must match the type the file was saved with.
        QCOMPARE(p.Load().read.Content_Rows(2), 2);
    }

    void missing_par_gen_shows_657_and_uses_type_0() {
        Project p;
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        // The failure to read the type is reported but does not stop the window from opening.
        QVERIFY(w.FormShow());
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(messages.Errors()[0].contains(Txt_Q(657)));
        QCOMPARE(w.App_BACnet_Type, 0);
        QCOMPARE(w.ACG1_Model->Column(Read_Col::Device).Header, Txt_Q(609));
        // Rows without file data start with Enable ticked, unlike a row added by Insert Row, whose
        // Enable cell is empty.
        QCOMPARE(w.ACG1_Model->Cell(0, Read_Col::Enable), QString("Y")); // "new" rows
    }

    void insert_in_the_middle_then_ok_saves_only_the_rows_above() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        p.Save_Read_Rows(3);
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        QCOMPARE(w.ACG1_Model->Cell(2, Read_Col::Device), QString("192.168.0.12"));
        // Insert Row works at the selected cell, so the new row takes index 1 and the old rows 1
        // and 2 move to 2 and 3.
        w.ACG1->Select_Cell(1, Read_Col::Device);
        w.Btn_InsRowClick();
        QCOMPARE(w.ACG1_Model->Cell(1, Read_Col::Enable), QString()); // Enable empty too
        QCOMPARE(w.ACG1_Model->Cell(3, Read_Col::Device), QString("192.168.0.12"));
        w.Btn_OKClick();
        QCOMPARE(messages.Errors(), QStringList());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The content ends at the first row without a device. The empty row at index 1 therefore
        // cuts off the two rows below it, and one row is saved without any message.
        QCOMPARE(p.Load().read.Content_Rows(0), 1);
        // Showing the window again reads the file anew, which makes the loss visible in the grid.
        w.FormShow();
        QCOMPARE(w.ACG1_Model->Cell(0, Read_Col::Device), QString("192.168.0.10"));
        QCOMPARE(w.ACG1_Model->Cell(2, Read_Col::Device), QString()); // gone after reopening
    }

    void delete_asks_636_on_the_tab_in_front() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        p.Save_Read_Rows(3);
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        w.ACG1->Select_Cell(1, Read_Col::Device);
        // The answer is set before the click because the question is asked and answered inside the
        // handler.
        messages.Answer(false);
        w.Btn_DelRowClick();
        // The question names the row as the user counts it, so index 1 appears as 2.
        QCOMPARE(messages.Questions(), QStringList({Txt_Q(636) + "2"}));
        QCOMPARE(w.ACG1_Model->Cell(1, Read_Col::Device), QString("192.168.0.11"));
        messages.Answer(true);
        w.Btn_DelRowClick();
        // The rows below move up by one: .12 takes the place of .11 and index 2 becomes empty.
        QCOMPARE(w.ACG1_Model->Cell(1, Read_Col::Device), QString("192.168.0.12"));
        QCOMPARE(w.ACG1_Model->Cell(2, Read_Col::Device), QString());
        // On the write tab the read grid is left alone.
        w.PageControl1->setCurrentIndex(1);
        // Insert Row acts on the grid of the current tab. In the write grid it shows as an empty
        // Enable cell in row 0, where an untouched row would have it ticked.
        w.Btn_InsRowClick();
        QCOMPARE(w.ACG1_Model->Cell(0, Read_Col::Device), QString("192.168.0.10"));
        QCOMPARE(w.ACG2_Model->Cell(0, Write_Col::Enable), QString());
        // Deleting the last filled row saves one row less.
        w.PageControl1->setCurrentIndex(0);
        // Rows .10 and .12 are left, so deleting index 1 leaves one row to save.
        w.ACG1->Select_Cell(1, Read_Col::Device);
        messages.Answer(true);
        w.Btn_DelRowClick();
        w.Btn_OKClick();
        QCOMPARE(p.Load().read.Content_Rows(0), 1);
    }

    void cancel_then_reopen_shows_the_file_and_forgets_the_undo_steps() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        p.Save_Read_Rows(2);
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        QVERIFY(!w.ACG1_Model->Undo_Stack()->canUndo()); // loading is no step
        // setData is the path a typed edit takes through the model, so it counts as one undo step,
        // and the inserted row below is the second.
        w.ACG1_Model->setData(w.ACG1_Model->index(0, Read_Col::Mnemonic), "edited");
        w.ACG1->Select_Cell(0, 0);
        w.Btn_InsRowClick();
        QCOMPARE(w.ACG1_Model->Undo_Stack()->count(), 2);
        w.Btn_Cancel->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        w.FormShow();
        QCOMPARE(w.ACG1_Model->Cell(0, Read_Col::Mnemonic), QString("row 1"));
        // The undo steps describe the discarded contents; applied to freshly loaded rows they
        // would change the wrong data.
        QVERIFY(!w.ACG1_Model->Undo_Stack()->canUndo());
    }

    void ok_with_a_fault_shows_the_one_message_and_keeps_the_file() {
        Project p;
        Write_Par_Gen(p.dir.path(), 1);
        // The row is saved under type 0 with an IP address while the project says type 1. Loading
        // accepts it, and the mismatch only comes up when OK validates.
        p.Save_Read_Rows(1);
        // The bytes are taken before the window exists, to compare the file exactly and not just
        // its rows. QVERIFY cannot be used in this lambda because it returns a value.
        const QByteArray before = [&] {
            QFile f(From_Path(p.Access()));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        // -1 is neither Accepted (1) nor Rejected (0), so finding it unchanged later proves that
        // OK did not close the dialog.
        w.setResult(-1);
        w.Btn_OKClick(); // type 1: "192.168.0.10" is no Slave ID
        QCOMPARE(messages.Errors(), QStringList({Txt_Q(637) + "1" + Txt_Q(639)}));
        QCOMPARE(w.result(), -1);
        QFile f(From_Path(p.Access()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void ok_over_an_unreadable_file_asks_and_keeps_the_old_file_aside() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        // The XML breaks off inside a tag, so a parser has to refuse it.
        const QByteArray broken = "<BACnet_Master_Access><BACnet_Read><row Enable=\"Y\"";
        {
            // The block closes the file at its end, which puts the bytes on disk before the window
            // reads them.
            QFile f(From_Path(p.Access()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(broken);
        }
        // A missing file gives a marker text instead of empty bytes, so it cannot be mistaken for
        // an empty file.
        auto read = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
        };
        const QString access = From_Path(p.Access());
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        QCOMPARE(messages.Errors().size(), 1); // the file cannot be read
        QCOMPARE(w.ACG1_Model->Cell(0, Read_Col::Device), QString());

        // No: nothing is written, the window stays open.
        messages.Clear();
        w.setResult(-1);
        // No answer has been preset, and the question then counts as answered No.
        w.Btn_OKClick();
        QCOMPARE(messages.Questions().size(), 1);
        QVERIFY(messages.Questions()[0].contains(access));
        // The question must name the place the old file goes to, not just the file itself.
        QVERIFY(messages.Questions()[0].contains(access + ".bad"));
        QCOMPARE(w.result(), -1);
        QCOMPARE(read(access), broken);
        QVERIFY(!QFile::exists(access + ".bad"));

        // Yes: the old file is kept as .bad (then .bad.2) and the tables saved.
        QFile(access + ".bad").open(QIODevice::WriteOnly); // an older one is in the way
        messages.Clear();
        messages.Answer(true);
        // With .bad taken, the next free name is used, so the earlier backup is not overwritten.
        w.Btn_OKClick();
        QCOMPARE(messages.Questions().size(), 1);
        QVERIFY(messages.Questions()[0].contains(access + ".bad.2"));
        QCOMPARE(messages.Errors(), QStringList());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(read(access + ".bad.2"), broken);
        // The saved file starts directly with its root element; loading it back below proves that
        // it is also complete.
        QVERIFY(read(access).startsWith("<BACnet_Master_Access"));
        std::string error;
        kt::BACnet_Access_Tables t;
        QVERIFY(kt::Load_Access_File(p.Access(), t.read, t.write, error));

        // A file read well is replaced without a question.
        messages.Clear();
        // Reading the file well again must end the unreadable state left by the first load, or OK
        // would ask once more.
        w.FormShow();
        w.Btn_OKClick();
        QCOMPARE(messages.Messages.size(), std::size_t(0));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void keyboard_and_resizing_work_as_in_any_qt_window() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        p.Save_Read_Rows(3);
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        w.show();
        // Key events and focusWidget depend on a window that is shown and active, so the test
        // waits for activation before it sends keys.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // Tab moves between cells; Ctrl+Tab leaves the grid and Ctrl+Shift+Tab comes back.
        w.ACG1->setFocus();
        w.ACG1->Select_Cell(0, Read_Col::Object_Type);
        QTest::keyClick(w.ACG1, Qt::Key_Tab);
        // Tab goes one column to the right, from Object_Type to Instance, and the focus stays in
        // the grid.
        QCOMPARE(w.ACG1->currentIndex().column(), int(Read_Col::Instance));
        QTest::keyClick(w.ACG1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != w.ACG1);
        w.ACG1->setFocus();
        QTest::keyClick(w.ACG1, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(QApplication::focusWidget() != w.ACG1);
        // From there Tab reaches every button.
        QSet<QWidget*> reached;
        // The focused widget is noted before each Tab. Twelve rounds leave room for widgets other
        // than the five buttons, and the order in which the buttons come does not matter.
        for (int i = 0; i < 12; ++i) {
            reached << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (QPushButton* b : {w.Btn_OK, w.Btn_Cancel, w.Btn_DelRow, w.Btn_InsRow, w.Btn_Import_CSV}) {
            QVERIFY2(reached.contains(b), qPrintable(b->objectName()));
        }
        w.ACG1->setFocus();
        w.ACG1->Select_Cell(0, Read_Col::Instance);

        // Enter on a focused button presses it; Enter in the grid does not press OK.
        QTest::keyClick(w.ACG1, Qt::Key_Return);
        QVERIFY(w.isVisible());
        // Esc in an open cell editor cancels that edit only.
        QTest::keyClick(w.ACG1, Qt::Key_A);
        QVERIFY(w.ACG1->Is_Editing());
        // The editor holds the focus while a cell is open, so Esc goes to the focused widget; sent
        // to the grid it would bypass the editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w.ACG1->Is_Editing());
        QVERIFY(w.isVisible());
        // The typed letter is thrown away and the loaded instance number is back.
        QCOMPARE(w.ACG1_Model->Cell(0, Read_Col::Instance), QString("1"));

        // Insert Row and Delete Row by their shortcuts, named in the hints.
        QVERIFY(w.Btn_InsRow->toolTip().startsWith(Txt_Q(605)));
        QVERIFY(w.Btn_InsRow->toolTip().contains(
            QKeySequence(Qt::CTRL | Qt::Key_Insert).toString(QKeySequence::NativeText)));
        QVERIFY(w.Btn_DelRow->toolTip().contains(
            QKeySequence(Qt::CTRL | Qt::Key_Delete).toString(QKeySequence::NativeText)));
        w.ACG1->Select_Cell(1, Read_Col::Instance);
        // The empty row pushes the old row 1 to index 2, where its instance 2 identifies it.
        // Deleting it again must restore the earlier order after one question.
        QTest::keyClick(w.ACG1, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(w.ACG1_Model->Cell(1, Read_Col::Instance), QString());
        QCOMPARE(w.ACG1_Model->Cell(2, Read_Col::Instance), QString("2"));
        messages.Answer(true);
        QTest::keyClick(w.ACG1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages.Questions().size(), 1);
        QCOMPARE(w.ACG1_Model->Cell(1, Read_Col::Instance), QString("2"));
        // Space presses a focused button.
        w.Btn_InsRow->setFocus();
        // The selected row is still index 1 although the focus is on the button, so the new row
        // goes there.
        QTest::keyClick(w.Btn_InsRow, Qt::Key_Space);
        QCOMPARE(w.ACG1_Model->Cell(1, Read_Col::Instance), QString());

        // Opens at its size, grows, and the grid takes the room.
        QCOMPARE(w.height(), 337);
        const int grid_height = w.PageControl1->height();
        w.resize(w.width() + 200, 700);
        QCOMPARE(w.size().height(), 700);
        // The extra height, 700 - 337 = 363, goes entirely to the tabs.
        QCOMPARE(w.PageControl1->height(), grid_height + 700 - 337);
        QCOMPARE(w.PageControl1->width(), w.width());
        // The button panel keeps its height and sticks to the bottom edge, so only its position
        // changes.
        QCOMPARE(w.P_Button->y(), 700 - Button_Panel_Height);
        QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    void property_hint_of_the_read_grid_only() {
        TFBACnetAccess w;
        // The hint depends on object type and property together. Present Value gives 4 for an
        // Analog Input and 1 for a Binary Input but nothing for an Analog Value, which still has a
        // hint for Status Flags.
        struct Case {
            const char* type;
            const char* property;
            const char* hint;
        };
        const Case cases[] = {
            {"Analog Input", "Present Value (85)", "4"},
            {"Binary Input", "Present Value (85)", "1"},
            {"Analog Value", "Present Value (85)", ""},
            {"Analog Value", "Status Flags (111)", "1"},
        };
        Grid_Model& m = *w.ACG1_Model;
        for (const Case& c : cases) {
            // Both cells are edited before the hint is read, because it is worked out from the
            // current contents of the row. Row 4 has no other content, so the rest of the row
            // plays no part.
            m.Edit_Cell(4, Read_Col::Object_Type, c.type);
            m.Edit_Cell(4, Read_Col::Property, c.property);
            QCOMPARE(m.data(m.index(4, Read_Col::Property), Qt::ToolTipRole).toString(),
                     QString(c.hint));
            // The neighbouring cell must offer no hint at all, not even an empty one.
            QVERIFY(!m.data(m.index(4, Read_Col::Object_Type), Qt::ToolTipRole).isValid());
        }
        Grid_Model& wm = *w.ACG2_Model;
        wm.Edit_Cell(0, Write_Col::Object_Type, "Analog Value");
        wm.Edit_Cell(0, Write_Col::Property, "Present Value (85)");
        QVERIFY(!wm.data(wm.index(0, Write_Col::Property), Qt::ToolTipRole).isValid());
    }

    void objects_without_room_are_listed_in_the_import_window() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        // Bytes 0..1431 taken: the 8 bytes of the Large Analog Value find no room.
        w.ACG1_Model->Edit_Cells({{0, Read_Col::Device, "192.168.0.30"},
                                  {0, Read_Col::Position, "0"},
                                  {0, Read_Col::NumByte, "1432"}});
        // Replacing the file choice keeps the native dialog from opening; the three arguments are
        // ignored here.
        w.Choose_EDE_File = [](QWidget*, const QString&, const QString&) {
            return Fixtures + "four_objects.csv";
        };
        // Eight bytes are free, 1432 to 1439. The Analog Input takes 1432 to 1435 and the Binary
        // Input 1436. The Large Analog Value would need 1437 to 1444 and is left out.
        TFImportEDEFile* shown = Import_All_To(w, "192.168.0.31");
        QVERIFY(shown != nullptr);
        QCOMPARE(messages.Errors(), QStringList());
        // An incomplete import must not close as accepted, or the list of what was left out would
        // vanish with the window.
        QVERIFY(shown->result() != int(QDialog::Accepted));
        const QString summary = shown->L_EDE_Left_Out->text();
        QVERIFY(!shown->L_EDE_Summary->text().isEmpty()); // what the file held, above
        QVERIFY2(summary.contains(
                     "Imported: 3 objects into the read table, 1 into the write table.\n" +
                     Txt_Q(kt::Text_EDE_Left_Out_Past_End) +
                     "\nEnergy (Large Analog Value, instance 3), read table"),
                 qPrintable(summary));
        // What fitted is already in the tables, so OK is blocked; pressing it again would import
        // the same objects twice.
        QVERIFY(!shown->Btn_OK->isEnabled());
        QCOMPARE(shown->Btn_Cancel->text(), Txt_Q(kt::Text_EDE_Close));
        // What fitted is in the table, once.
        QCOMPARE(w.ACG1_Model->Cell(3, Read_Col::Object_Type), QString("Binary Output"));
        // The object after the one left out still gets position 1437, so one refusal neither ends
        // the import nor leaves a gap.
        QCOMPARE(w.ACG1_Model->Cell(3, Read_Col::Position), QString("1437"));
        QCOMPARE(w.ACG1_Model->Cell(4, Read_Col::Device), QString());
        // The next showing starts afresh.
        QVERIFY(shown->FormShow());
        QVERIFY(shown->Btn_OK->isEnabled());
        QCOMPARE(shown->Btn_Cancel->text(), Txt_Q(703));
        QVERIFY(shown->L_EDE_Left_Out->isHidden());
    }

    void texts_cut_by_the_import_are_named_in_the_import_window() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        const QString ede = p.dir.path() + "/long_texts.csv";
        {
            QFile f(ede);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 300 characters is 45 more than the 255 kept. The first object has the long text as
            // its name and the second as its description, so both limits are tried.
            const QByteArray long_text(300, 'x');
            f.write("PROJECT_NAME;Test plant\r\nVERSION_OF_REFERENCEFILE;1\r\n"
                    "TIMESTAMP_OF_LAST_CHANGE;2024-03-01\r\nAUTHOR_OF_LAST_CHANGE;Test\r\n"
                    "VERSION_OF_LAYOUT;2\r\n\r\n#mandatory\r\n# keyname\r\n"
                    "DEV;1000;Plant controller;8;1000;Device;;;;;;;;;;\r\n"
                    "AI1;1000;" +
                    long_text +
                    ";0;1;Supply air temperature;;;;N;Y;;;;62;\r\n"
                    "BI1;1000;Fan status;3;2;" +
                    long_text + ";;;;N;Y;;;;;\r\n");
        }
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        w.Choose_EDE_File = [&](QWidget*, const QString&, const QString&) { return ede; };
        TFImportEDEFile* shown = Import_All_To(w, "192.168.0.31");
        QVERIFY(shown != nullptr);
        QCOMPARE(messages.Errors(), QStringList());
        // Everything is in the table, shortened; the window stays to say where.
        QCOMPARE(w.ACG1_Model->Cell(0, Read_Col::Mnemonic),
                 QString(255, 'x') + " - Supply air temperature");
        // Nothing was left out here; shortened texts alone are enough to keep the window open.
        QVERIFY(shown->result() != int(QDialog::Accepted));
        // The window was never put on screen, so isVisible would be false; isVisibleTo asks
        // whether the label would appear along with its window.
        QVERIFY(shown->L_EDE_Left_Out->isVisibleTo(shown));
        // The limit holds for name and description separately, not for the joined mnemonic: the
        // first row's is 255 + 3 + 22 = 280 characters long. The rows are named by their one-based
        // numbers.
        QCOMPARE(shown->L_EDE_Left_Out->text(),
                 QStringList({"Imported: 2 objects into the read table, 0 into the write table.",
                              "Row 1 of the read table: the object name was cut to its first 255 "
                              "characters.",
                              "Row 2 of the read table: the object description was cut to its "
                              "first 255 characters."})
                     .join('\n'));
        QCOMPARE(shown->Btn_Cancel->text(), Txt_Q(kt::Text_EDE_Close));
    }

    void import_appends_marked_objects_at_consecutive_positions() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        const QString ede = Fixtures + "four_objects.csv";
        // A value the code would not produce, so the later comparison proves that the file dialog
        // was called with the remembered folder.
        QString start_dir = "unset";
        w.Choose_EDE_File = [&](QWidget*, const QString& start, const QString& filter) {
            start_dir = start;
            // QCOMPARE returns without a value on failure, which does not compile in a lambda that
            // returns a QString. The inner lambda without a result makes it usable; a failure is
            // recorded and the outer lambda goes on.
            [&] { QCOMPARE(filter, QString("BACnet EDE File (*.csv)")); }();
            return ede;
        };
        kt::App().EDE_File_Path = "/some/folder";

        // First import: the device object is not listed; the Fan command is unmarked.
        w.Run_Import = [&](TFImportEDEFile& imp) {
            if (!imp.FormShow()) {
                return int(QDialog::Rejected);
            }
            Grid_Model& m = *imp.ACG_Model;
            [&] {
                // The list holds four objects, one fewer than the file, as the device object
                // itself is left out.
                QCOMPARE(m.Row_Count(), 4);
                QCOMPARE(m.Row_Cells(0), QStringList({"Y", "Y", "N", "Supply temp", "0", "1",
                                                      "Supply air temperature", "N"}));
                // The Fan command is ticked for reading and for writing, so importing it fills a
                // row in both tables.
                QCOMPARE(m.Row_Cells(3).mid(0, 3), QStringList({"Y", "Y", "Y"}));
                QVERIFY(!(m.flags(m.index(0, TFImportEDEFile::Col_Name)) & Qt::ItemIsEditable));
                // A Write tick on a binary input is refused.
                QVERIFY(!m.setData(m.index(1, TFImportEDEFile::Col_Write), Qt::Checked,
                                   Qt::CheckStateRole));
                // The message names row 2 for index 1. The cell must also keep its N, so the
                // refusal happens before anything is stored.
                QCOMPARE(messages.Errors(), QStringList({Txt_Q(713) + "2" + Txt_Q(714)}));
                QCOMPARE(m.Cell(1, TFImportEDEFile::Col_Write), QString("N"));
                // So is a pasted one.
                imp.ACG->Select_Cell(1, TFImportEDEFile::Col_Write);
                // Pasting reaches the model by another way than a click, so the same check has to
                // apply there; the error count of 2 includes the first refusal.
                imp.ACG->Paste_Text("Y");
                QCOMPARE(messages.Errors().size(), 2);
                QCOMPARE(m.Cell(1, TFImportEDEFile::Col_Write), QString("N"));
            }();
            // Without its Import tick the object is skipped in both tables, whatever its Read and
            // Write ticks say. That leaves three read rows and no write row.
            m.setData(m.index(3, TFImportEDEFile::Col_Import), Qt::Unchecked, Qt::CheckStateRole);
            imp.E_ID_IP->setText("192.168.0.30");
            imp.Btn_OKClick();
            return imp.result();
        };
        w.Btn_Import_CSVClick();
        QCOMPARE(start_dir, QString("/some/folder"));
        // The folder of the chosen file replaces the earlier start folder, ready for the next file
        // dialog.
        QCOMPARE(QString::fromStdString(kt::App().EDE_File_Path), QDir(Fixtures).absolutePath());
        const Grid_Model& r = *w.ACG1_Model;
        const char* types[] = {"Analog Input", "Binary Input", "Large Analog Value"};
        // Each object starts where the one before it ends: 0, then 0 + 4 = 4, then 4 + 1 = 5.
        const char* positions[] = {"0", "4", "5"};
        const char* nbytes[] = {"4", "1", "8"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(r.Cell(i, Read_Col::Object_Type), QString(types[i]));
            QCOMPARE(r.Cell(i, Read_Col::Position), QString(positions[i]));
            QCOMPARE(r.Cell(i, Read_Col::NumByte), QString(nbytes[i]));
            QCOMPARE(r.Cell(i, Read_Col::Device), QString("192.168.0.30"));
        }
        // The mnemonic joins the object name and its description with a dash.
        QCOMPARE(r.Cell(0, Read_Col::Mnemonic), QString("Supply temp - Supply air temperature"));
        QCOMPARE(r.Cell(3, Read_Col::Device), QString());
        QCOMPARE(w.ACG2_Model->Cell(0, Write_Col::Device), QString());

        // Second import: Unselect All, then the temperature and the fan command.
        w.Run_Import = [&](TFImportEDEFile& imp) {
            imp.FormShow();
            // Everything is unticked first, so exactly the two rows ticked below are imported.
            imp.Btn_Unselect_AllClick();
            Grid_Model& m = *imp.ACG_Model;
            for (int row : {0, 3}) {
                m.setData(m.index(row, TFImportEDEFile::Col_Import), Qt::Checked,
                          Qt::CheckStateRole);
            }
            imp.E_ID_IP->setText("192.168.0.31");
            imp.Btn_OKClick();
            return imp.result();
        };
        w.Btn_Import_CSVClick();
        // The second import goes on behind the first: the 8 bytes from position 5 end at 12, so
        // the next free byte is 13. Four bytes later the fan command follows at 17.
        QCOMPARE(r.Cell(3, Read_Col::Position), QString("13"));
        QCOMPARE(r.Cell(4, Read_Col::Object_Type), QString("Binary Output"));
        QCOMPARE(r.Cell(4, Read_Col::Position), QString("17"));
        QCOMPARE(r.Cell(5, Read_Col::Device), QString());
        const Grid_Model& wr = *w.ACG2_Model;
        QCOMPARE(wr.Cell(0, Write_Col::Object_Type), QString("Binary Output"));
        QCOMPARE(wr.Cell(0, Write_Col::Data_Type), QString("Enumerated"));
        // The write table counts its own positions, so its first object starts at 0 although the
        // read table is already filled to 17.
        QCOMPARE(wr.Cell(0, Write_Col::Position), QString("0"));
        QCOMPARE(wr.Cell(1, Write_Col::Device), QString());

        // An import is one undoable step per table; the rows validate and save.
        w.ACG1_Model->Undo_Stack()->undo();
        QCOMPARE(r.Cell(3, Read_Col::Device), QString());
        QCOMPARE(r.Cell(2, Read_Col::Position), QString("5"));
        w.ACG1_Model->Undo_Stack()->redo();
        // The two refused Write ticks are still recorded and would spoil the check for errors
        // below.
        messages.Clear();
        w.Btn_OKClick();
        QCOMPARE(messages.Errors(), QStringList());
        // Three rows of the first import and two of the second, with one write row.
        QCOMPARE(p.Load().read.Content_Rows(0), 5);
        QCOMPARE(p.Load().write.Content_Rows(0), 1);
    }

    void import_checks_the_device_address_and_unreadable_files() {
        // The import window is used directly here, so the test sets the file and the BACnet type
        // that the main window otherwise provides.
        TFImportEDEFile imp;
        Recording_Messages messages;
        imp.EDE_File = Fixtures + "four_objects.csv";
        QVERIFY(imp.FormShow());
        struct Case {
            int type;
            const char* address;
            int text; // 0: accepted
        };
        // Type 1 accepts a number up to 254 and refuses 255, type 0 wants four address parts, and
        // type 2 needs no address, so an empty one passes.
        const Case cases[] = {
            {1, "255", 717}, {1, "254", 0}, {0, "192.168.0", 716}, {0, "10.0.0.1", 0}, {2, "", 0}};
        for (const Case& c : cases) {
            messages.Clear();
            // An accepted case leaves its result behind, so the result is reset before the next
            // press of OK.
            imp.setResult(-1);
            imp.App_BACnet_Type = c.type;
            imp.E_ID_IP->setText(c.address);
            imp.Btn_OKClick();
            if (c.text) {
                QCOMPARE(messages.Errors(), QStringList({Txt_Q(c.text)}));
                QCOMPARE(imp.result(), -1);
            } else {
                QCOMPARE(messages.Errors(), QStringList());
                QCOMPARE(imp.result(), int(QDialog::Accepted));
            }
        }

        // A file of fewer than seven lines: a message, and the window does not open.
        QTemporaryDir dir;
        QFile f(dir.path() + "/short.csv");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a\nb\nc\n");
        // Closing writes the buffered lines to disk before the import window opens the file.
        f.close();
        messages.Clear();
        imp.EDE_File = f.fileName();
        QVERIFY(!imp.FormShow());
        QCOMPARE(messages.Errors().size(), 1);
        // The first FormShow had filled this list, so a failed load must also clear what an
        // earlier file left in it.
        QVERIFY(imp.List_EDE_Var.empty());
    }

    void data_area_map_follows_edits_and_undo() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        p.Save_Read_Rows(3); // Positions 0, 4, 8, NByte 4 each
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        const kt::Data_Area_Map& map = w.Area_View->Map();
        QCOMPARE(map.rows.size(), std::size_t(3));
        QVERIFY(map.overlaps.empty());
        QCOMPARE(w.L_Area_Warning->text(), QString());
        QCOMPARE(w.LB_Area_Notes->count(), 0);

        // Row 2 moved onto row 1, and a write row past the end: shown at once.
        w.ACG1_Model->Edit_Cell(1, Read_Col::Position, "2");
        // Four bytes from 1438 end at 1441, two beyond the last byte, 1439.
        w.ACG2_Model->Edit_Cells({{0, Write_Col::Device, "192.168.0.30"},
                                  {0, Write_Col::Position, "1438"},
                                  {0, Write_Col::NumByte, "4"}});
        // The map catches up with the edits through the event loop, so the test has to wait for
        // it. The plain comparisons that follow rely on this wait.
        QTRY_COMPARE(w.Area_View->Map().overlaps.size(), std::size_t(1));
        QCOMPARE(w.Area_View->Map().past_end.size(), std::size_t(1));
        QCOMPARE(w.LB_Area_Notes->count(), 2);
        // Rows are counted from one in the notes, while bytes keep their positions counted from
        // zero.
        QCOMPARE(w.LB_Area_Notes->item(0)->text(),
                 Txt_Q(606) + Txt_Q(780) + "1" + Txt_Q(785) + "2" + Txt_Q(774) + "2-3");
        QCOMPARE(w.LB_Area_Notes->item(1)->text(),
                 Txt_Q(773) + "1" + Txt_Q(774) + "1438-1441" + Txt_Q(781));
        QCOMPARE(w.L_Area_Warning->text(), Txt_Q(783) + "1" + Txt_Q(784) + "1" + Txt_Q(775));
        // Byte 3 belongs to two rows and gets the overlap colour, while byte 1 belongs to row 0
        // alone. The same byte 3 is white in the write area, as the tables do not share their
        // bytes.
        QCOMPARE(w.Area_View->Byte_Colour(kt::Access_Kind::Read, 3), QColor(0xE0, 0x48, 0x3E));
        QCOMPARE(w.Area_View->Byte_Colour(kt::Access_Kind::Read, 1), QColor(0x8F, 0xBC, 0xEB));
        QCOMPARE(w.Area_View->Byte_Colour(kt::Access_Kind::Write, 3), QColor(Qt::white));

        // Undo both steps: the map is as loaded again.
        w.ACG2_Model->Undo_Stack()->undo();
        w.ACG1_Model->Undo_Stack()->undo();
        QTRY_VERIFY(w.Area_View->Map().overlaps.empty());
        QVERIFY(w.Area_View->Map().past_end.empty());
        QCOMPARE(w.L_Area_Warning->text(), QString());
        // The map counts in bits: position 4 is bit 4 * 8 = 32.
        QCOMPARE(w.Area_View->Map().rows[1].first_bit, 32);
        // Overlaps never stop OK.
        w.ACG1_Model->Edit_Cell(2, Read_Col::Position, "0");
        w.Btn_OKClick();
        QCOMPARE(messages.Errors(), QStringList());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void clicking_a_byte_or_a_note_selects_its_row() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        p.Save_Read_Rows(2);
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        w.ACG2_Model->Edit_Cells({{3, Write_Col::Device, "192.168.0.30"},
                                  {3, Write_Col::Position, "100"},
                                  {3, Write_Col::NumByte, "2"}});
        // Rows 0 to 2 get a device so that row 3 does not lie behind an empty row, where the
        // content of the table would end.
        w.ACG2_Model->Edit_Cells({{0, Write_Col::Device, "192.168.0.30"},
                                  {1, Write_Col::Device, "192.168.0.30"},
                                  {2, Write_Col::Device, "192.168.0.30"}});
        // Updating the map directly spares the test the wait for the event loop.
        w.Update_Area_Map();
        w.PageControl1->setCurrentIndex(2);
        // The window is never shown, so the view gets a fixed size from which the cell rectangles
        // can be computed.
        w.Area_View->resize(760, 220);
        const kt::Access_Kind write = kt::Access_Kind::Write;
        // Byte 101 is the second byte of the row at 100, so the lookup must use the whole range of
        // a row and not just its start.
        const QPoint byte_101 = w.Area_View->Cell_Rect(write, 101).center();
        QCOMPARE(w.Area_View->Byte_At(byte_101).byte, 101);
        QCOMPARE(w.Area_View->Byte_At(byte_101).table, write);
        // Row index 3 is named as 4 in the hint.
        QVERIFY(w.Area_View->Byte_Hint(write, 101).contains(Txt_Q(773) + "4"));
        QTest::mouseClick(w.Area_View, Qt::LeftButton, {}, byte_101);
        // The click switches from the map to the tab of the table that owns the byte and puts the
        // cursor on the cell that placed it there.
        QCOMPARE(w.PageControl1->currentIndex(), 1);
        QCOMPARE(w.ACG2->Selected_Row(), 3);
        QCOMPARE(w.ACG2->currentIndex().column(), int(Write_Col::Position));
        // A free byte selects nothing and stays on the map.
        w.PageControl1->setCurrentIndex(2);
        QTest::mouseClick(w.Area_View, Qt::LeftButton, {},
                          w.Area_View->Cell_Rect(write, 500).center());
        QCOMPARE(w.PageControl1->currentIndex(), 2);
        // The read row at bytes 4..7.
        QTest::mouseClick(w.Area_View, Qt::LeftButton, {},
                          w.Area_View->Cell_Rect(kt::Access_Kind::Read, 6).center());
        // Byte 6 lies inside the second read row, so the read tab comes to the front with index 1
        // selected.
        QCOMPARE(w.PageControl1->currentIndex(), 0);
        QCOMPARE(w.ACG1->Selected_Row(), 1);
    }

    void check_lists_every_fault_while_ok_shows_the_first() {
        Project p;
        Write_Par_Gen(p.dir.path(), 0);
        p.Save_Read_Rows(3);
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        Recording_Messages messages;
        w.FormShow();
        // Without faults the check gives an information message instead of a list.
        w.Btn_CheckClick();
        QCOMPARE(messages.Texts(Message_Kind::Information), QStringList({Txt_Q(767)}));

        // The faults are entered in another order than they are expected in: the later row first,
        // then two in row 0. This proves that the list follows the tables and not the edits.
        w.ACG1_Model->Edit_Cell(2, Read_Col::Instance, "-1");
        w.ACG1_Model->Edit_Cell(0, Read_Col::Device, "192.168.0");
        w.ACG1_Model->Edit_Cell(0, Read_Col::PollTime, "x");
        // A complete write row whose one fault is the priority: 20 is outside the 1 to 16 that
        // BACnet allows.
        w.ACG2_Model->Edit_Cells({{0, Write_Col::Device, "192.168.0.30"},
                                  {0, Write_Col::Object_Type, "Analog Value"},
                                  {0, Write_Col::Data_Type, "Real"},
                                  {0, Write_Col::Instance, "1"},
                                  {0, Write_Col::Property, "Present Value (85)"},
                                  {0, Write_Col::Priority, "20"},
                                  {0, Write_Col::NumByte, "4"},
                                  {0, Write_Col::MaxError, "0"}});
        w.Btn_CheckClick();
        // Each entry names the table and the column before the message itself. Read faults come
        // first, by row and then by column, followed by the write faults.
        const QStringList expected = {
            Txt_Q(606) + ", " + Txt_Q(609) + ": " + Txt_Q(637) + "1" + Txt_Q(638),
            Txt_Q(606) + ", " + Txt_Q(615) + ": " + Txt_Q(637) + "1" + Txt_Q(644),
            Txt_Q(606) + ", " + Txt_Q(612) + ": " + Txt_Q(637) + "3" +
                Txt_Q(kt::Text_Read_Instance_Range),
            Txt_Q(607) + ", " + Txt_Q(627) + ": " + Txt_Q(646) + "1" + Txt_Q(653),
        };
        QStringList listed;
        for (int i = 0; i < w.LB_Faults->count(); ++i) {
            listed << w.LB_Faults->item(i)->text();
        }
        QCOMPARE(listed, expected);
        QVERIFY(w.Fault_Window->isVisible());

        // Selecting an entry moves to its cell.
        w.LB_Faults->setCurrentRow(3);
        QCOMPARE(w.PageControl1->currentIndex(), 1);
        QCOMPARE(w.ACG2->currentIndex(), w.ACG2_Model->index(0, Write_Col::Priority));
        w.LB_Faults->setCurrentRow(2);
        QCOMPARE(w.PageControl1->currentIndex(), 0);
        QCOMPARE(w.ACG1->currentIndex(), w.ACG1_Model->index(2, Read_Col::Instance));

        // OK still shows only the first fault.
        messages.Messages.clear();
        w.Btn_OKClick();
        // OK gives the bare message, without the table and column names that the list puts in
        // front.
        QCOMPARE(messages.Errors(), QStringList({Txt_Q(637) + "1" + Txt_Q(638)}));
        QVERIFY(w.result() != int(QDialog::Accepted));
    }

    void import_window_says_what_it_detected() {
        Recording_Messages messages;
        TFImportEDEFile imp;
        imp.EDE_File = QStringLiteral(KT_TEST_FIXTURES "/ede/comma_no_marker.csv");
        QVERIFY(imp.FormShow());
        QCOMPARE(imp.ACG_Model->Cell(1, TFImportEDEFile::Col_Name), QString("AHU1 Supply Fan"));
        // The whole summary, a line per fact, in the window.
        const QString lines = imp.L_EDE_Summary->text();
        QVERIFY(lines.contains(Txt_Q(750) + Txt_Q(752)));
        QVERIFY(lines.contains(Txt_Q(755) + "5"));
        // The count of 2 is followed by the two numbers it stands for, so both parts have to
        // agree.
        QVERIFY(lines.contains(Txt_Q(756) + "2" + Txt_Q(757) + "8, 17)"));
        QVERIFY(lines.count('\n') >= 2);
        QVERIFY(imp.SB_EDE_Summary->isVisibleTo(&imp));
        // The summary takes up several lines, so the grid must begin below it and not be covered.
        QVERIFY(imp.ACG->y() >= imp.SB_EDE_Summary->geometry().bottom());
        QVERIFY(imp.L_EDE_Empty->isHidden());

        // Nothing listed: the reason stands over the empty grid.
        QTemporaryDir dir;
        QFile f(dir.path() + "/none.csv");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Eight lines are enough to pass the minimum of seven, but the last one yields no object
        // to list. The window therefore opens with an empty grid, unlike for a file that is too
        // short.
        f.write("PROJECT_NAME;P\n1\n2\n3\n4\n5\n6\nk;1;n;0;1\n");
        f.close();
        imp.EDE_File = f.fileName();
        QVERIFY(imp.FormShow());
        QVERIFY(imp.List_EDE_Var.empty());
        QVERIFY(!imp.L_EDE_Empty->isHidden());
        QVERIFY(imp.L_EDE_Empty->text().contains(Txt_Q(760)));
        // Neither file is treated as an error; what was found or missed is told inside the window.
        QCOMPARE(messages.Errors(), QStringList());
    }

    void cancelled_file_dialog_changes_nothing() {
        TFBACnetAccess w;
        Recording_Messages messages;
        bool ran = false;
        // An empty file name is what a cancelled file dialog returns.
        w.Choose_EDE_File = [](QWidget*, const QString&, const QString&) { return QString(); };
        w.Run_Import = [&](TFImportEDEFile&) {
            // The flag shows whether the import window was reached; returning Accepted would let
            // an import that wrongly started go on.
            ran = true;
            return int(QDialog::Accepted);
        };
        kt::App().EDE_File_Path = "/kept";
        w.Btn_Import_CSVClick();
        QVERIFY(!ran);
        // The remembered folder changes only with a chosen file, so cancelling keeps the old one.
        QCOMPARE(kt::App().EDE_File_Path, std::string("/kept"));
    }
};

// Provides main with a QApplication, which the widgets need, and runs the slots. The moc output is
// included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(BACnet_Access_Test)
#include "bacnet_access_test.moc"

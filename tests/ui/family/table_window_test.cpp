// The shared table window, through the Modbus master windows: loading, the
// loading faults and the question before replacing a file, OK and the rows.

#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "common/recording_messages.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "family/modbus_master/modbus_master.h"
#include "family/modbus_master/modbus_master_windows.h"
#include "family/table_window.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "projects/configuration_lock.h"
#include "texts/text_table.h"

using namespace kt::ui;
namespace fs = std::filesystem;

namespace {

// Drives table windows by calling their handlers directly and judges them by the bytes on disk,
// the recorded messages and the dialog result. Before each test, init resets the application state
// and points it at a file in a new temporary folder. The tests that load data write that file
// first, call FormShow to fill the grids, edit through the models and then call the button
// handlers. An answer to a question must be set before the handler that asks it.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content, in binary mode so that line ends stay as given. The temporary stream
// closes at the end of the statement, so the text is in the file before the window loads it.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A row that passes the checks of OK. Its attributes stand in the order the tests index the cells:
// Slave_ID is read back from column 0 and Mnemonic, the ninth, from column 8.
const std::string Good_Row =
    R"(<row Slave_ID="1" Type="Holding Register" Address="0" NPoint="2" PollTime="1000" )"
    R"(MaxError="3" Position="0" Bit="0" Mnemonic="Boiler"/>)";

// The write section stays empty, so what a test loads or finds faulty comes from the read rows
// alone.
std::string File_With(const std::string& read_rows) {
    return "<BACnet_Master_to_Modbus_Master><Modbus_Read>" + read_rows +
           "</Modbus_Read><Modbus_Write/></BACnet_Master_to_Modbus_Master>";
}

} // namespace

class Table_Window_Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Usable only once init has created the folder, since dir_ is null until then.
    fs::path File() const { return To_Path(dir_->path()) / "Modbus_Master_Access.xml"; }

private slots:
    // The path is set last: resetting the state afterwards would drop it, and it needs the new
    // folder. Assigning dir_ also deletes the folder of the test before.
    void init() {
        kt::Texts().Load_Default_Texts();
        kt::App() = kt::App_State{};
        dir_ = std::make_unique<QTemporaryDir>();
        kt::App().File_Modbus_Master_Access = File();
    }

    // No file is written here, so FormShow also has to succeed with nothing to load.
    void a_window_is_its_declaration() {
        TF_Table_Window w(Modbus_Master_Window());
        QCOMPARE(w.objectName(), QStringLiteral("TFModbus_Master_Set_Access"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Set Modbus Master Access"));
        QCOMPARE(w.size(), QSize(760, 337));
        QCOMPARE(w.PageControl1->tabText(1), QStringLiteral("Modbus Write"));
        QCOMPARE(w.Btn_InsRow->text(), QStringLiteral("Insert Row"));
        QVERIFY(!w.Btn_CopyRow);
        QVERIFY(w.FormShow());
        Grid_Model* write = w.Model(1);
        QCOMPARE(write->Row_Count(), 2000);
        QCOMPARE(write->Column(5).Header, QStringLiteral("On Change"));
        QCOMPARE(write->Column(5).Editor, Cell_Editor::Check_Box);
        QCOMPARE(w.Grid(1)->columnWidth(9), 105);
        QCOMPARE(write->Column(6).Items.size(), 0); // Max Error: plain text
        QCOMPARE(write->Column(7).Items.size(), 1440);
        QCOMPARE(w.Grid(0)->Row_Number_Header(), QStringLiteral("N"));

        // The same class with another declaration: the width and the first column header change,
        // which shows that they aren't fixed in the window class.
        TF_Table_Window tcp(Modbus_TCP_Master_Window());
        QCOMPARE(tcp.size(), QSize(860, 337));
        QCOMPARE(tcp.Model(0)->Column(0).Header, QStringLiteral("Slave IP Address"));
    }

    void ok_checks_then_writes_the_file() {
        Recording_Messages messages;
        Write(File(), File_With(Good_Row));
        TF_Table_Window w(Modbus_Master_Window());
        QVERIFY(w.FormShow());
        QVERIFY(messages.Messages.empty());
        QCOMPARE(w.Model(0)->Cell(0, 8), QStringLiteral("Boiler"));

        // A bad row: its message, nothing written.
        const std::string before = Read(File());
        // Index 1 is the second row, which the message calls row 2, and 300 lies above the limit
        // of 247.
        w.Model(0)->Edit_Cell(1, 0, QStringLiteral("300"));
        w.Btn_OKClick();
        QCOMPARE(messages.Errors(),
                 QStringList{"Error row 2!! [Modbus Read] Slave ID must be between 1 and 247"});
        QCOMPARE(Read(File()), before);
        // A dialog that hasn't been closed still has the result Rejected, so this shows that OK
        // left the window open.
        QCOMPARE(w.result(), int(QDialog::Rejected));

        // Undone, OK writes the file as the core writes it and closes.
        w.Model(0)->Undo_Stack()->undo();
        w.Btn_OKClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Compares the whole text built from the grids with the file, so a difference in layout
        // fails as well as a wrong value.
        QCOMPARE(kt::family::File_Text(kt::family::Modbus_Master_File(), w.Grids_Data()),
                 Read(File()));
        QVERIFY(Read(File()).find("Mnemonic=\"Boiler\"") != std::string::npos);
    }

    void ok_writes_nothing_while_another_writer_holds_the_configuration() {
        Recording_Messages messages;
        Write(File(), File_With(Good_Row));
        TF_Table_Window w(Modbus_Master_Window());
        QVERIFY(w.FormShow());
        w.Model(0)->Edit_Cell(0, 8, QStringLiteral("Pump"));
        std::string message;
        // The lock is taken on the folder that holds the file, and only after FormShow, so the
        // test concerns saving and not loading.
        auto held = kt::Configuration_Lock::Take(File().parent_path(), message);
        QVERIFY(held.has_value());
        const std::string before = Read(File());
        // OK waits its few seconds for the other writer, then says so.
        w.Btn_OKClick();
        // The expected text comes from the text table with the folder in place of %1, so rewording
        // the message doesn't break the test.
        std::string in_use = kt::Txt(kt::Text_Configuration_In_Use);
        kt::Replace_Arg(in_use, "%1", File().parent_path().string());
        QCOMPARE(messages.Errors(), QStringList{QString::fromStdString(in_use)});
        QCOMPARE(Read(File()), before);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        held->Release();
        // The refused OK left the edit in the grid, so a second click saves "Pump" without typing
        // it again.
        w.Btn_OKClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(Read(File()).find("Mnemonic=\"Pump\"") != std::string::npos);
    }

    void a_file_not_loaded_completely_is_replaced_only_after_a_yes() {
        Recording_Messages messages;
        // The middle row has only two of the attributes, and a good row follows it. Cell (1, 0)
        // must stay empty below, so the third row isn't moved up into the place of the faulty one.
        const std::string broken =
            File_With(Good_Row + R"(<row Slave_ID="2" Type="Coil Status"/>)" + Good_Row);
        Write(File(), broken);
        TF_Table_Window w(Modbus_Master_Window());
        QVERIFY(w.FormShow());
        // One message naming the file and the row; the row before it is loaded.
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(messages.Errors()[0].contains(From_Path(File())));
        QVERIFY(messages.Errors()[0].contains(QStringLiteral("row 2")));
        QCOMPARE(w.Model(0)->Cell(0, 0), QStringLiteral("1"));
        QCOMPARE(w.Model(0)->Cell(1, 0), QString());
        // The selection lands on the faulty row: index 1 for the row that the message calls row 2.
        QCOMPARE(w.Grid(0)->Selected_Row(), 1);

        // No: the window stays open and the file is untouched.
        messages.Clear();
        messages.Answer(false);
        w.Btn_OKClick();
        QCOMPARE(messages.Questions().size(), 1);
        // The question has to name the file under which the old content will be kept.
        QVERIFY(messages.Questions()[0].contains(From_Path(File()) + QStringLiteral(".bad")));
        QCOMPARE(Read(File()), broken);
        QVERIFY(!fs::exists(File().string() + ".bad"));
        QCOMPARE(w.result(), int(QDialog::Rejected));

        // Yes: the old file is kept aside under the next free name, then saved.
        Write(File().string() + ".bad", "older");
        messages.Clear();
        messages.Answer(true);
        w.Btn_OKClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The name ending in .bad was already taken, so that older copy must survive and the
        // broken file goes to .bad.2.
        QCOMPARE(Read(File().string() + ".bad"), std::string("older"));
        QCOMPARE(Read(File().string() + ".bad.2"), broken);
        QVERIFY(Read(File()).find("Slave_ID=\"1\"") != std::string::npos);

        // Shown again over the good file: no question on OK.
        messages.Clear();
        // The same window object is used again, so FormShow has to clear the mark left by the
        // incomplete load, or OK would ask once more.
        QVERIFY(w.FormShow());
        w.Btn_OKClick();
        QVERIFY(messages.Messages.empty());
    }

    // Both rows are equal, so cell (1, 0) turning empty after the Yes shows that a row went, while
    // the last check shows that the first is still there.
    void delete_row_asks_with_the_row_number() {
        Recording_Messages messages;
        Write(File(), File_With(Good_Row + Good_Row));
        TF_Table_Window w(Modbus_Master_Window());
        QVERIFY(w.FormShow());
        w.Grid(0)->Select_Cell(1, 0);
        messages.Answer(false);
        w.Btn_DelRowClick();
        QCOMPARE(messages.Questions(), QStringList{"Are you sure to delete the Row number 2"});
        QCOMPARE(w.Model(0)->Cell(1, 0), QStringLiteral("1"));
        messages.Answer(true);
        w.Btn_DelRowClick();
        QCOMPARE(w.Model(0)->Cell(1, 0), QString());
        // Insert works on the tab in front.
        w.PageControl1->setCurrentIndex(1);
        w.Grid(1)->Select_Cell(0, 0);
        w.Model(1)->Edit_Cell(0, 0, QStringLiteral("5"));
        w.Btn_InsRowClick();
        // The 5 typed at index 0 has moved to index 1 to make room for the inserted row, while the
        // read grid behind the tab keeps its own first row.
        QCOMPARE(w.Model(1)->Cell(1, 0), QStringLiteral("5"));
        QCOMPARE(w.Model(0)->Cell(0, 0), QStringLiteral("1"));
    }
};

QTEST_MAIN(Table_Window_Test)
#include "table_window_test.moc"

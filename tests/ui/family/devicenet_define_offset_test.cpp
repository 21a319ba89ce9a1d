// The DeviceNet byte offsets window: the slaves of the network file above, the
// bytes of the selected slave below; switching slaves keeps what was typed, OK
// checks the output offsets and writes one node per slave.

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "family/devicenet/tf_devicenet_define_offset.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "texts/text_table.h"

using namespace kt::ui;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are on disk, so a comparison covers the exact bytes. A file
// that can't be opened gives an empty string, not an error.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is closed at the end of the statement, so the text is on disk before a window
// reads it; older content is replaced.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The byte counts differ on purpose of the checks: slave 5 has 2 input and 1 output bytes, slave 7
// has 0 and 3, so a row count alone tells which slave is shown.
const char* Network = "<DeviceNet_Master_Net>"
                      "<row ID='5' NB_IN='2' NB_OUT='1' Mnemonic='Drive'/>"
                      "<row ID='7' NB_IN='0' NB_OUT='3' Mnemonic='Valves'/>"
                      "</DeviceNet_Master_Net>";

} // namespace

// Drives the window through its public grids and handlers, with both of its files in a temporary
// directory. Set_Files comes first, then FormShow loads the tables, and Btn_OKClick checks and
// saves them.
class DeviceNet_Define_Offset_Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    fs::path Net() const { return To_Path(dir_->path()) / "DeviceNet_Master_Network.xml"; }
    fs::path Off() const { return To_Path(dir_->path()) / "DeviceNet_Master_Define_Offset.xml"; }

private slots:
    // Runs before each test function. Replacing dir_ deletes the previous directory with its
    // files, so no test sees what another one saved.
    void init() {
        kt::Texts().Load_Default_Texts();
        dir_ = std::make_unique<QTemporaryDir>();
    }

    void shows_the_slaves_and_the_bytes_of_the_first() {
        Write(Net(), Network);
        // The file describes one input byte and no output byte, yet the tables get 2 and 1 rows:
        // the network file sets the row count, and bytes without an entry show "None".
        Write(Off(), "<Define_Offset><Nodo_DNET><ByteIN><row Offset='12' Mnemonic='Speed'/>"
                     "</ByteIN><ByteOUT/></Nodo_DNET></Define_Offset>");
        TFDeviceNet_Master_Define_Offset w;
        w.Set_Files(Net(), Off());
        QCOMPARE(w.size(), QSize(480, 550));
        QCOMPARE(w.PageControl1->tabText(1), QStringLiteral("Byte OUT"));
        QVERIFY(w.FormShow());
        QCOMPARE(w.ACG_DN_Slaves->Grid()->Row_Count(), 2);
        QCOMPARE(w.ACG_DN_Slaves->Grid()->Cell(1, 3), QStringLiteral("Valves"));
        QCOMPARE(w.ACG_DN_Slaves->Grid()->Column(1).Header, QStringLiteral("Num Byte IN"));
        // This is a row index of the slave table, not a DeviceNet ID: slave 5 is row 0.
        QCOMPARE(w.Slave_Before_Select(), 0);
        Grid_Model* in = w.ACG_ByteIN->Grid();
        QCOMPARE(in->Row_Count(), 2);
        QCOMPARE(in->Row_Cells(0), (QStringList{"0", "12", "Speed"}));
        QCOMPARE(in->Row_Cells(1), (QStringList{"1", "None", ""}));
        QCOMPARE(in->Column(1).Items.size(), 1441);
        QCOMPARE(w.ACG_ByteOUT->Grid()->Row_Count(), 1);
    }

    void switching_slaves_keeps_what_was_typed() {
        Recording_Messages messages;
        Write(Net(), Network);
        // No offset file exists in this test, which does not stop the window from opening.
        TFDeviceNet_Master_Define_Offset w;
        w.Set_Files(Net(), Off());
        QVERIFY(w.FormShow());
        w.ACG_ByteOUT->Grid()->Edit_Cell(0, 1, QStringLiteral("10"));
        w.ACG_ByteOUT->Grid()->Edit_Cell(0, 2, QStringLiteral("Start"));

        // A keyboard move in the slave table selects like a click.
        w.ACG_DN_Slaves->setCurrentIndex(w.ACG_DN_Slaves->Grid()->index(1, 0));
        QCOMPARE(w.Slave_Before_Select(), 1);
        QCOMPARE(w.ACG_ByteOUT->Grid()->Row_Count(), 3);
        // "None" in row 0 shows that the table was refilled for slave 7; slave 5 had "10" in the
        // same cell.
        QCOMPARE(w.ACG_ByteOUT->Grid()->Cell(0, 1), QStringLiteral("None"));
        // Place 10 already belongs to slave 5. The cell takes it all the same, because the clash
        // is looked for at OK, across the slaves.
        w.ACG_ByteOUT->Grid()->Edit_Cell(2, 1, QStringLiteral("10"));

        // Going back and forth proves both directions: leaving slave 7 stores its bytes, and
        // returning to it brings them back.
        w.ACG_DN_SlavesClick(0);
        QCOMPARE(w.ACG_ByteOUT->Grid()->Row_Cells(0), (QStringList{"0", "10", "Start"}));
        w.ACG_DN_SlavesClick(1);
        QCOMPARE(w.ACG_ByteOUT->Grid()->Cell(2, 1), QStringLiteral("10"));

        // Both output bytes on place 10: the message names both owners, nothing written.
        w.Btn_OKClick();
        QCOMPARE(messages.Errors(),
                 QStringList{"Error in ByteOUT! The same byte of BACnet Master is used in two "
                             "bytes DeviceNet\n\r(First ID = 5 Byte = 0, Second ID = 7 Byte = 2)"});
        QVERIFY(!fs::exists(Off()));
        QCOMPARE(w.result(), int(QDialog::Rejected));

        // The shown slave's edit is taken at OK too.
        w.ACG_ByteOUT->Grid()->Edit_Cell(2, 1, QStringLiteral("11"));
        // The places are now 10 and 11, so the check passes and the window closes.
        w.Btn_OKClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Comparing the file with the text built from Slaves() ties the two together: what was
        // typed reached the slaves in memory and then the disk.
        QCOMPARE(kt::family::Offset_File_Text(w.Slaves()), Read(Off()));
        QVERIFY(Read(Off()).find("<row Offset=\"11\" Mnemonic=\"\" />") != std::string::npos);
        QVERIFY(Read(Off()).find("<row Offset=\"10\" Mnemonic=\"Start\" />") != std::string::npos);
    }

    void without_slaves_ok_writes_nothing_and_unreadable_files_keep_it_closed() {
        Recording_Messages messages;
        TFDeviceNet_Master_Define_Offset w;
        w.Set_Files(Net(), Off());
        // A missing network file is no error; the window opens with empty tables.
        QVERIFY(w.FormShow());
        QCOMPARE(w.ACG_ByteIN->Grid()->Row_Count(), 0);
        w.Btn_OKClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!fs::exists(Off()));

        Write(Net(), "<DeviceNet_Master_Net><row ID='x' NB_IN='1' NB_OUT='1' Mnemonic=''/>"
                     "</DeviceNet_Master_Net>");
        // The same window is shown again with a row whose ID is no number. FormShow returns false
        // after one message, and the slave table stays empty.
        QVERIFY(!w.FormShow());
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(messages.Errors()[0].contains(QStringLiteral("\"ID\" is not an integer")));
        QCOMPARE(w.ACG_DN_Slaves->Grid()->Row_Count(), 0);
    }
};

// Supplies main() with an application object, which widgets need. The moc include below it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(DeviceNet_Define_Offset_Test)
#include "devicenet_define_offset_test.moc"

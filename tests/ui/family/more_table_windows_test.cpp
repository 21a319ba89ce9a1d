// The CANopen, DeviceNet network, NMEA 2000, J1939 and DMX windows: what each
// declaration builds, and the rules the DMX and DeviceNet windows add to the
// shared table window (channel count, a file that keeps the window closed).

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "common/recording_messages.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "family/canopen/canopen_tables.h"
#include "family/canopen/canopen_windows.h"
#include "family/canopen/eds_writer.h"
#include "family/devicenet/devicenet_network_window.h"
#include "family/dmx/dmx_window.h"
#include "family/nmea_j1939/frame_windows.h"
#include "family/table_window.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "texts/text_table.h"

using namespace kt::ui;
namespace fs = std::filesystem;

namespace {

// Reads the raw bytes, so the line-break count and whole-file comparisons below don't depend on
// the platform's text mode. A missing file reads as an empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates what was there and closes the file within the statement; the DMX test relies on this
// to change ParGen.xml between two showings of one window.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

} // namespace

// Checks the declarations from a table of expected values, then follows single windows from file
// to FormShow to OK and back to the file. The windows take their paths from kt::App(), so a test
// must write its files to those same paths before calling FormShow.
class More_Table_Windows_Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    fs::path Dir() const { return To_Path(dir_->path()); }

private slots:
    // Starts each test with default texts, a fresh global state and an empty directory. Set_Files
    // comes last because it works out the file paths from Project_Dir, and the tests read paths
    // such as File_DMX_Default_Values from it.
    void init() {
        kt::Texts().Load_Default_Texts();
        kt::App() = kt::App_State{};
        dir_ = std::make_unique<QTemporaryDir>();
        kt::App().Project_Dir = Dir();
        kt::Set_Files(kt::App());
    }

    void each_window_is_built_from_its_declaration() {
        struct Case {
            const Window_Decl& decl;
            const char* name;
            const char* caption;
            QSize size;
            // Rows of the first grid after a showing without any file.
            int rows;
            // An empty list stands for a window with one grid and no tabs.
            QStringList tabs;
            // A model column, counted from 0 without the row-number column, whose header and
            // editor are spot-checked in the first grid.
            int header_column;
            const char* header;
            Cell_Editor editor;
            const char* row_number_header;
        };
        using E = Cell_Editor;
        const Case cases[] = {
            {SDO_Server_Window(), "TFSet_SDO_Server_Access", "Set SDO Server Access",
             {800, 337}, 500, {"SDO in Read", "SDO in Write"}, 3, "Address Byte1", E::Text, "N"},
            {SDO_Client_Window(), "TFSet_SDO_Client_Access", "Set SDO Client Access",
             {800, 337}, 256, {"SDO Read", "SDO Write"}, 0, "ID Device", E::Text, "N"},
            {PDO_Access_Window(), "TFSet_PDO_Access", "Set PDO Access", {800, 337}, 30,
             {"Receive PDO", "Transmit PDO"}, 10, "TimeOut", E::Text, "N"},
            {DeviceNet_Network_Window(), "TFDeviceNet_Master_Network", "DeviceNet Master Network",
             {635, 337}, 64, {}, 1, "N Byte IN", E::Text, "N"},
            {Receive_NMEA_Window(), "TFReceiveNMEA", "Receive NMEA 2000 Frames", {810, 337}, 250,
             {}, 2, "Transport Protocol", E::Check_Box, "N"},
            {Transmit_NMEA_Window(), "TFTransmitNMEA", "Transmit NMEA 2000 Frames", {810, 337},
             250, {}, 7, "On Timer", E::Check_Box, "N"},
            {Receive_J1939_Window(), "TFReceiveJ1939", "Receive J1939 Frames", {800, 337}, 250, {},
             0, "Data Page", E::Pick_List, "N"},
            {Transmit_J1939_Window(), "TFTransmitJ1939", "Transmit J1939 Frames", {800, 337}, 250,
             {}, 4, "Num Byte", E::Text, "N"},
            {DMX_Default_Values_Window(), "TFDMXDefVal", "DMX Default Value", {475, 337}, 512, {},
             0, "Default Value", E::Text, "Channel"},
        };
        for (const Case& c : cases) {
            TF_Table_Window w(c.decl);
            QCOMPARE(w.objectName(), QLatin1String(c.name));
            QCOMPARE(w.windowTitle(), QString::fromUtf8(c.caption));
            QCOMPARE(w.size(), c.size);
            // The project directory is empty here, so the tables show their reset content at full
            // size; for DMX this is 512 rows, as no channel count can be read.
            QVERIFY(w.FormShow());
            QCOMPARE(w.Model(0)->Row_Count(), c.rows);
            // A window without tabs still has one grid: max(1, 0) = 1, while two tab names give 2.
            QCOMPARE(w.Grid_Count(), std::max<int>(1, static_cast<int>(c.tabs.size())));
            // For a window without tabs the body is skipped, so PageControl1 is not touched there.
            for (int t = 0; t < c.tabs.size(); ++t) {
                QCOMPARE(w.PageControl1->tabText(t), c.tabs[t]);
            }
            QCOMPARE(w.Model(0)->Column(c.header_column).Header, QString::fromUtf8(c.header));
            QCOMPARE(w.Model(0)->Column(c.header_column).Editor, c.editor);
            QCOMPARE(w.Grid(0)->Row_Number_Header(), QString::fromUtf8(c.row_number_header));
        }
        // The transmit tables of CANopen tick On Change; the SDO server has no check box.
        TF_Table_Window pdo(PDO_Access_Window());
        // Model 1 is the "Transmit PDO" tab. Its column 10 is "Send Time", where the receive tab
        // has "TimeOut", so the two grids need separate column declarations.
        QCOMPARE(pdo.Model(1)->Column(11).Editor, Cell_Editor::Check_Box);
        QCOMPARE(pdo.Model(1)->Column(10).Header, QStringLiteral("Send Time"));
        TF_Table_Window dmx(DMX_Default_Values_Window());
        // Buttons that the declaration leaves out are null pointers, and code that handles the
        // buttons has to allow for that.
        QVERIFY(!dmx.Btn_DelRow && !dmx.Btn_InsRow && dmx.Btn_OK && dmx.Btn_Cancel);
    }

    void the_dmx_window_has_one_row_per_channel() {
        Recording_Messages messages;
        // The channel count comes from another file than the values and is read again at each
        // FormShow, as the later counts of 600 and 0 show.
        Write(Dir() / "ParGen.xml", "<ParGen><DMX_Num_Channels>24</DMX_Num_Channels></ParGen>");
        std::string rows;
        // Writes 30 rows for 24 channels; the last 6 must be dropped without a message.
        for (int i = 1; i <= 30; ++i) {
            rows += "<Row Default_Value='" + std::to_string(i) + "' Mnemonic='Lamp " +
                    std::to_string(i) + "'/>";
        }
        const fs::path file = kt::App().File_DMX_Default_Values;
        Write(file, "<DMX_Default_Values>" + rows + "</DMX_Default_Values>");
        TF_Table_Window w(DMX_Default_Values_Window());
        QVERIFY(w.FormShow());
        QVERIFY(messages.Messages.empty());
        QCOMPARE(w.Model(0)->Row_Count(), 24);
        // Index 23 is the last row and holds channel 24, so the rows are cut at the end and not
        // shifted.
        QCOMPARE(w.Model(0)->Cell(23, 1), QStringLiteral("Lamp 24"));

        // The cell accepts 256, since the range is checked at OK. Row index 6 appears as row 7 in
        // the message.
        w.Model(0)->Edit_Cell(6, 0, QStringLiteral("256"));
        w.Btn_OKClick();
        QCOMPARE(messages.Errors(),
                 QStringList{"Error row 7!! Default Value must be between 0 and 255"});
        // 255 is the upper limit and must pass.
        w.Model(0)->Edit_Cell(6, 0, QStringLiteral("255"));
        w.Btn_OKClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const std::string saved = Read(file);
        // There are 24 row lines plus three more: the opening tag, the closing tag and the version
        // comment.
        QCOMPARE(std::count(saved.begin(), saved.end(), '\n'), 24 + 3);
        QVERIFY(saved.find("<Row Default_Value=\"255\" Mnemonic=\"Lamp 7\" />") != std::string::npos);

        // A count beyond one universe: 512 rows, and the user is told.
        messages.Clear();
        Write(Dir() / "ParGen.xml", "<ParGen><DMX_Num_Channels>600</DMX_Num_Channels></ParGen>");
        QVERIFY(w.FormShow());
        QCOMPARE(w.Model(0)->Row_Count(), 512);
        // The file saved above has only 24 rows, so index 30 lies beyond its end and gets the
        // default 0.
        QCOMPARE(w.Model(0)->Cell(30, 0), QStringLiteral("0"));
        // A count that is too large is information, not an error: the window opens with the table
        // cut to 512 rows.
        QCOMPARE(messages.Texts(Message_Kind::Information),
                 QStringList{"DMX_Num_Channels of ParGen.xml is 600; the table shows 512 channels."});

        // No channel at all: an empty table, and OK writes the root alone.
        Write(Dir() / "ParGen.xml", "<ParGen><DMX_Num_Channels>0</DMX_Num_Channels></ParGen>");
        QVERIFY(w.FormShow());
        QCOMPARE(w.Model(0)->Row_Count(), 0);
        w.Btn_OKClick();
        // With no rows the root becomes one self-closing tag, and the version comment still
        // follows it.
        QCOMPARE(Read(file), std::string("<DMX_Default_Values />\n<!--SW_VERSION = 1.001-->\n"));
    }

    void sdo_server_ok_refuses_one_object_in_two_rows() {
        Recording_Messages messages;
        const fs::path file = kt::App().File_CANopen_SDO_Server;
        // 0x2000 and 8192 are one index; the EDS file could describe it only once.
        const std::string text =
            "<BACnet_Master_to_CANopen_SDO_Server><SDO_Read>"
            "<row Index='0x2000' SubIndex='1' NByte='1' Address_B1='0' Address_B2='' "
            "Address_B3='' Address_B4='' Mnemonic='A'/></SDO_Read><SDO_Write>"
            "<row Index='$3000' SubIndex='1' NByte='1' Address_B1='1' Address_B2='' "
            "Address_B3='' Address_B4='' Mnemonic='B'/>"
            "<row Index='8192' SubIndex='$1' NByte='1' Address_B1='2' Address_B2='' "
            "Address_B3='' Address_B4='' Mnemonic='C'/></SDO_Write>"
            "</BACnet_Master_to_CANopen_SDO_Server>";
        // Rows A and C are one object in different spelling: 0x2000 is 8192, and sub-index 1
        // equals $1. Row B has another index and must not be reported.
        Write(file, text);
        TF_Table_Window w(SDO_Server_Window());
        QVERIFY(w.FormShow());
        w.Btn_OKClick();
        // The message is built from the same text entry the window uses, so a changed wording does
        // not break the test, while the filled-in values stay checked.
        std::string expected = kt::Txt(kt::Text_Eds_Same_Object);
        // The object is given in hex without a prefix, with 4 digits for the index and 2 for the
        // sub-index. The tab and row of each place follow, with rows counted from 1 in their own
        // tab: C is row 2 of "SDO in Write". Only the first entry has to name std::pair; the
        // others take its type.
        for (const auto& [mark, value] : {std::pair{"%1", "2000"},
                                          {"%2", "01"},
                                          {"%3", "SDO in Read"},
                                          {"%4", "1"},
                                          {"%5", "SDO in Write"},
                                          {"%6", "2"}}) {
            kt::Replace_Arg(expected, mark, value);
        }
        QCOMPARE(messages.Errors(), QStringList{QString::fromStdString(expected)});
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // The bytes are unchanged, so a refused OK does not rewrite the file, not even to
        // normalise the numbers.
        QCOMPARE(Read(file), text);

        // Another sub-index is another object.
        messages.Clear();
        // Row index 1 of the write tab is row C. It now stands for index 2000, sub-index 02, which
        // no longer matches row A.
        w.Model(1)->Edit_Cell(1, kt::family::SDO_Server_Col::SubIndex, QStringLiteral("2"));
        w.Btn_OKClick();
        QVERIFY(messages.Messages.empty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(Read(file).find("SubIndex=\"2\"") != std::string::npos);
    }

    void a_network_row_without_an_attribute_keeps_the_window_closed() {
        Recording_Messages messages;
        const fs::path file = kt::App().File_DeviceNet_Master_Network;
        // The second row lacks NB_OUT. This table fills in no default for it; the one message
        // names the row, counted from 1, and the attribute.
        Write(file, "<DeviceNet_Master_Net><row ID='1' NB_IN='2' NB_OUT='2' Mnemonic=''/>"
                    "<row ID='2' NB_IN='2' Mnemonic=''/></DeviceNet_Master_Net>");
        TF_Table_Window w(DeviceNet_Network_Window());
        QVERIFY(!w.FormShow());
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(messages.Errors()[0].contains(QStringLiteral("row 2")));
        QVERIFY(messages.Errors()[0].contains(QStringLiteral("NB_OUT")));

        // ID 64 is outside the range but is a complete, readable row. Such a value does not keep
        // the window closed; it is refused at OK.
        Write(file, "<DeviceNet_Master_Net><row ID='64' NB_IN='2' NB_OUT='2' Mnemonic='Drive'/>"
                    "</DeviceNet_Master_Net>");
        messages.Clear();
        // The window that refused the earlier file opens with this one, so a failed FormShow
        // leaves it usable.
        QVERIFY(w.FormShow());
        w.Btn_OKClick();
        QCOMPARE(messages.Errors(), QStringList{"Error in row 1!! ID must be 0 or 63"});
    }
};

// Generates main(), which sets up the application before the test object runs; the moc include
// after it brings in the meta-object code for the class above.
QTEST_MAIN(More_Table_Windows_Test)
#include "more_table_windows_test.moc"

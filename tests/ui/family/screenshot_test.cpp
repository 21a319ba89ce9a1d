// Screenshots of the family's table windows with realistic rows (the files of
// tests/fixtures/family/plant), taken from a real X server by
// scripts/screenshot-windows.sh. Skipped unless KT_SCREENSHOT_DIR names the
// folder for the pictures.

#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "family/can/can_windows.h"
#include "family/canopen/canopen_windows.h"
#include "family/devicenet/devicenet_network_window.h"
#include "family/devicenet/tf_devicenet_define_offset.h"
#include "family/dmx/dmx_window.h"
#include "family/knx/knx_window.h"
#include "family/modbus_master/modbus_master_windows.h"
#include "family/nmea_j1939/frame_windows.h"
#include "family/snmp/snmp_window.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "texts/text_table.h"

using namespace kt::ui;

namespace {

// Puts table windows on screen one after another over a prepared project, selects one cell in each
// and stores the picture. The test slot loads the texts and sets the project folder and file paths
// before it builds a window; each window then goes through FormShow, which must succeed before
// Save shows it, and is hidden again before its successor appears. A failed check inside Save
// marks the test as failed but leaves only Save, so the remaining windows are still tried.
void Save(TF_Table_Window& w, const QString& name, int grid, int row, int column) {
    // One index picks both the tab and the grid: with grid 1 the second tab comes to the front and
    // Grid(1) gets the selection. Without a page control the tab switch is skipped.
    if (w.PageControl1) {
        w.PageControl1->setCurrentIndex(grid);
    }
    w.show();
    w.raise();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Grid(grid)->Select_Cell(row, column);
    // Exposure only means that the window has reached the screen. The pause runs the event loop so
    // that the newly selected cell is painted before the pixels are read.
    QTest::qWait(400);
    QPixmap shot = w.screen()->grabWindow(w.winId());
    // Reading the screen can give no picture or a tiny one, depending on the platform. The widget
    // then renders itself, which doesn't depend on what the screen shows.
    if (shot.isNull() || shot.width() < 10) {
        shot = w.grab();
    }
    QVERIFY(shot.save(qEnvironmentVariable("KT_SCREENSHOT_DIR") + "/" + name));
}

} // namespace

class Family_Screenshot_Test : public QObject {
    Q_OBJECT

private slots:
    void family_windows() {
        if (qEnvironmentVariableIsEmpty("KT_SCREENSHOT_DIR")) {
            QSKIP("KT_SCREENSHOT_DIR not set");
        }
        kt::Texts().Load_Default_Texts();
        // The folder has to be in the application state before Set_Files receives that state.
        kt::App().Project_Dir = To_Path(QStringLiteral(KT_TEST_FIXTURES "/family/plant"));
        kt::Set_Files(kt::App());
        // Declared before the windows so that it outlives them and catches what they report while
        // loading.
        Recording_Messages messages;

        // Each entry owns its window. The grid, row and column are counted from 0 and go to Save
        // unchanged.
        struct Shot {
            std::unique_ptr<TF_Table_Window> window;
            const char* name;
            int grid, row, column;
        };
        // A declaration with two tabs to picture appears twice, as two separate windows, so
        // neither picture depends on the selection left by the other.
        Shot shots[] = {
            {std::make_unique<TF_Table_Window>(Modbus_Master_Window()), "modbus-master-read.png", 0,
             3, 1},
            {std::make_unique<TF_Table_Window>(Modbus_Master_Window()), "modbus-master-write.png",
             1, 1, 5},
            {std::make_unique<TF_Table_Window>(Modbus_TCP_Master_Window()),
             "modbus-tcp-master-read.png", 0, 2, 0},
            {std::make_unique<TF_Table_Window>(KNX_Access_Window()), "knx-access.png", 0, 2, 5},
            {std::make_unique<TFSNMP_Trap_Access>(), "snmp-trap-read.png", 0, 1, 6},
            {std::make_unique<TFSNMP_Trap_Access>(), "snmp-trap-write.png", 1, 0, 6},
            {std::make_unique<TF_Table_Window>(Receive_CAN_Window()), "can-receive.png", 0, 1, 5},
            {std::make_unique<TF_Table_Window>(Transmit_CAN_Window()), "can-transmit.png", 0, 2, 7},
            {std::make_unique<TF_Table_Window>(SDO_Server_Window()), "canopen-sdo-server.png", 0,
             2, 3},
            {std::make_unique<TF_Table_Window>(SDO_Client_Window()), "canopen-sdo-client.png", 1,
             0, 5},
            {std::make_unique<TF_Table_Window>(PDO_Access_Window()), "canopen-pdo-receive.png", 0,
             1, 1},
            {std::make_unique<TF_Table_Window>(PDO_Access_Window()), "canopen-pdo-transmit.png", 1,
             0, 11},
            {std::make_unique<TF_Table_Window>(DeviceNet_Network_Window()),
             "devicenet-network.png", 0, 1, 0},
            {std::make_unique<TF_Table_Window>(Receive_NMEA_Window()), "nmea2000-receive.png", 0,
             2, 3},
            {std::make_unique<TF_Table_Window>(Transmit_NMEA_Window()), "nmea2000-transmit.png", 0,
             0, 7},
            {std::make_unique<TF_Table_Window>(Receive_J1939_Window()), "j1939-receive.png", 0, 1,
             0},
            {std::make_unique<TF_Table_Window>(Transmit_J1939_Window()), "j1939-transmit.png", 0, 1,
             4},
            {std::make_unique<TF_Table_Window>(DMX_Default_Values_Window()),
             "dmx-default-values.png", 0, 4, 0},
        };
        for (Shot& s : shots) {
            QVERIFY(s.window->FormShow());
            Save(*s.window, QLatin1String(s.name), s.grid, s.row, s.column);
            s.window->hide();
        }
        // The byte offsets window, on its second slave.
        TFDeviceNet_Master_Define_Offset offsets;
        QVERIFY(offsets.FormShow());
        offsets.ACG_DN_SlavesClick(1);
        offsets.PageControl1->setCurrentIndex(1);
        offsets.show();
        QVERIFY(QTest::qWaitForWindowExposed(&offsets));
        offsets.ACG_ByteOUT->Select_Cell(1, 1);
        QTest::qWait(400);
        // Follows the same capture steps as Save, written out here because the cell is chosen
        // through a named grid instead of Grid(index).
        QPixmap shot = offsets.screen()->grabWindow(offsets.winId());
        if (shot.isNull() || shot.width() < 10) {
            shot = offsets.grab();
        }
        QVERIFY(shot.save(qEnvironmentVariable("KT_SCREENSHOT_DIR") + "/devicenet-define-offset.png"));
        // Checked last, so a loading error fails the test but the pictures are already on disk to
        // look at.
        QCOMPARE(messages.Errors(), QStringList());
    }
};

QTEST_MAIN(Family_Screenshot_Test)
#include "screenshot_test.moc"

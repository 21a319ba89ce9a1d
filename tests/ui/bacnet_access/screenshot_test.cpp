// Screenshots of the BACnet windows with realistic tables, taken from a real X
// server by scripts/screenshot-windows.sh. Skipped unless KT_SCREENSHOT_DIR names
// the folder for the pictures.

#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "bacnet_access/data_area_view.h"
#include "bacnet_access/tf_bacnet_access.h"
#include "../../support/bacnet_test_device.h"
#include "bacnet_access/tf_import_ede_file.h"
#include "bacnet_access/tf_read_from_device.h"
#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "texts/text_table.h"

using namespace kt::ui;

namespace {

// An EDE file of a small air handling unit.
QString Plant_EDE(const QString& dir) {
    // One line of the object table; the fields go into the text in the order name, type, instance,
    // description, commandable.
    struct Obj {
        const char* name;
        int type;
        int instance;
        const char* description;
        bool commandable;
    };
    const Obj objects[] = {
        {"AHU1 Supply Temp", 0, 1, "Supply air temperature", false},
        {"AHU1 Return Temp", 0, 2, "Return air temperature", false},
        {"AHU1 Outdoor Temp", 0, 3, "Outdoor air temperature", false},
        {"AHU1 Supply Fan Speed", 1, 1, "Supply fan speed command", true},
        {"AHU1 Cooling Valve", 1, 2, "Chilled water valve", true},
        {"AHU1 Temp Setpoint", 2, 1, "Supply temperature setpoint", true},
        {"AHU1 Fan Status", 3, 1, "Supply fan running", false},
        {"AHU1 Filter Alarm", 3, 2, "Filter differential pressure", false},
        {"AHU1 Fan Start", 4, 1, "Supply fan start/stop", true},
        {"AHU1 Occupancy", 5, 1, "Occupied mode", true},
        {"AHU1 Mode", 13, 1, "Operating mode", false},
        {"AHU1 Mode Command", 14, 1, "Operating mode command", true},
        {"AHU1 Energy", 46, 1, "Heat meter total", false},
        {"AHU1 Run Hours", 48, 1, "Fan running hours", false},
        {"AHU1 Alarm Count", 45, 1, "Alarm counter", false},
        {"AHU1 Pulses", 23, 1, "Water meter pulses", false},
    };
    // The head of the file and the line of the device itself. Its number 1001 is repeated in each
    // object line below, so the two must be changed together.
    QByteArray text = "PROJECT_NAME;Riverside Office\nVERSION_OF_REFERENCEFILE;1\n"
                      "TIMESTAMP_OF_LAST_CHANGE;2024-03-01\nAUTHOR_OF_LAST_CHANGE;x\n"
                      "VERSION_OF_LAYOUT;2\n\n#mandatory;mandatory\n# keyname;...\n"
                      "DEV;1001;AHU1 Controller;8;1001;Device;;;;;;;;;;\n";
    for (const Obj& o : objects) {
        // Each arg() fills the lowest marker left, and both places of %1 get the name. The first
        // object becomes "AHU1 Supply Temp;1001;AHU1 Supply Temp;0;1;Supply air
        // temperature;;;;N;N;;;;;".
        text += QStringLiteral("%1;1001;%1;%2;%3;%4;;;;%5;N;;;;;\n")
                    .arg(o.name)
                    .arg(o.type)
                    .arg(o.instance)
                    .arg(o.description)
                    .arg(o.commandable ? "Y" : "N")
                    .toUtf8();
    }
    QFile f(dir + "/AHU1.csv");
    f.open(QIODevice::WriteOnly);
    f.write(text);
    // The name is copied out before f is destroyed, and destroying f flushes and closes the file,
    // so the caller can open it at once.
    return f.fileName();
}

// Shows the window, selects a cell as a user would, and saves the picture.
void Save(QWidget& w, const QString& name, Grid_View* grid, int row, int column) {
    w.show();
    // grabWindow takes pixels from the screen, so a window lying on top would end up in the
    // picture.
    w.raise();
    w.activateWindow();
    // A failed check leaves only this function; the caller goes on with its next step, though the
    // test is marked as failed.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    grid->setCurrentIndex(grid->Grid()->index(row, column));
    // Keeps the event loop running so that the selection is painted before the picture is taken.
    QTest::qWait(400);
    QPixmap shot = w.screen()->grabWindow(w.winId());
    // When the screen gives no usable picture, the widget is drawn into a pixmap instead, without
    // the window frame.
    if (shot.isNull() || shot.width() < 10) {
        shot = w.grab();
    }
    QVERIFY(shot.save(qEnvironmentVariable("KT_SCREENSHOT_DIR") + "/" + name));
}

// "Read from Device" after finding and reading the test device on 127.0.0.1.
void Save_Reader(TFImportEDEFile& imp) {
    // A local object, so the device exists until the last picture of this function is taken.
    kt::test::BACnet_Test_Device device(
        2401, {"--objects", KT_TEST_FIXTURES "/bacnet_client/small_device.json"});
    QVERIFY2(device.Ready(), device.Error().c_str());
    // show() returns at once, so the click below comes back with the reader still open and the
    // test can operate it step by step.
    imp.Run_Reader = [](TFRead_From_Device& r) { r.show(); };
    imp.Btn_Read_DeviceClick();
    TFRead_From_Device& r = *imp.Reader();
    r.E_Address->setText(QString::fromStdString(device.Address()));
    r.E_Local_Port->setText("0");
    r.Who_Is_Wait_Ms = 500;
    r.Btn_FindClick();
    // Finding goes on while the event loop runs; Read is clicked only once the reader is no longer
    // busy.
    QTRY_VERIFY_WITH_TIMEOUT(!r.Busy(), 10000);
    r.Btn_ReadClick();
    // The picture has to wait for the read as well, or it would show a table still being filled.
    QTRY_VERIFY_WITH_TIMEOUT(!r.Busy(), 10000);
    r.raise();
    r.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&r));
    QTest::qWait(400);
    QPixmap shot = r.screen()->grabWindow(r.winId());
    if (shot.isNull() || shot.width() < 10) {
        shot = r.grab();
    }
    QVERIFY(shot.save(qEnvironmentVariable("KT_SCREENSHOT_DIR") + "/read-from-device.png"));
    // Out of the way before the import window is pictured next.
    r.hide();
    Save(imp, "import-ede-from-device.png", imp.ACG, 1, TFImportEDEFile::Col_Write);
}

} // namespace

class Screenshot_Test : public QObject {
    Q_OBJECT

private slots:
    void bacnet_windows() {
        // Comes before any window is made, so an ordinary test run needs no screen for this test.
        if (qEnvironmentVariableIsEmpty("KT_SCREENSHOT_DIR")) {
            QSKIP("KT_SCREENSHOT_DIR not set");
        }
        kt::Texts().Load_Default_Texts();
        QTemporaryDir dir;
        QFile par(dir.path() + "/ParGen.xml");
        par.open(QIODevice::WriteOnly);
        par.write("<ParGen><BACnet_Master_Type>0</BACnet_Master_Type></ParGen>");
        par.close();
        const QString ede = Plant_EDE(dir.path());

        // Made before the windows, so that it collects the messages of the whole run for the check
        // at the end.
        Recording_Messages messages;
        TFBACnetAccess w;
        w.Set_Files(To_Path(dir.path() + "/ParGen.xml"),
                    To_Path(dir.path() + "/BACnet_Master_Access.xml"));
        w.FormShow();
        w.Choose_EDE_File = [&](QWidget*, const QString&, const QString&) { return ede; };
        // Read and cleared by the import lambda, which runs once for each of the two clicks below:
        // the first run takes the pictures, the second only imports.
        bool import_shot = true;
        w.Run_Import = [&](TFImportEDEFile& imp) {
            imp.FormShow();
            // The same EDE file is imported under two addresses, which gives the tables rows for
            // two devices.
            imp.E_ID_IP->setText(import_shot ? "192.168.10.21" : "192.168.10.22");
            if (import_shot) {
                Save(imp, "import-ede.png", imp.ACG, 6, TFImportEDEFile::Col_Write);
                Save_Reader(imp);
                imp.FormShow();
                import_shot = false;
            }
            // Accepts the dialog from code; the result returned below tells the access window how
            // the import ended.
            imp.Btn_OKClick();
            imp.hide();
            return imp.result();
        };
        w.Btn_Import_CSVClick();
        w.Btn_Import_CSVClick();
        // A routed device and a scaled value, as a user would add them.
        Grid_Model& r = *w.ACG1_Model;
        r.Edit_Cell(2, kt::Read_Col::Enable_Destination, "Y");
        r.Edit_Cell(2, kt::Read_Col::Destination_Network, "2001");
        r.Edit_Cell(2, kt::Read_Col::Destination_Length, "6");
        r.Edit_Cell(2, kt::Read_Col::Destination_Address, "10.1.0.5:47808");
        r.Edit_Cell(0, kt::Read_Col::FloatToInt, "Y");
        r.Edit_Cell(0, kt::Read_Col::MultiplicationFactor, "10");
        Save(w, "bacnet-access-read.png", w.ACG1, 3, kt::Read_Col::Property);
        // The write grid lies on the second page, which must be in front before a cell is selected
        // and pictured.
        w.PageControl1->setCurrentIndex(1);
        Save(w, "bacnet-access-write.png", w.ACG2, 1, kt::Write_Col::Data_Type);
        // The data area after two slips: a write row moved onto another one and
        // a read row that runs past byte 1439.
        Grid_Model& wr = *w.ACG2_Model;
        wr.Edit_Cell(3, kt::Write_Col::Position, "6");
        // Only bytes 1438 and 1439 are left from here, so a row longer than two bytes runs past
        // the end.
        r.Edit_Cell(2, kt::Read_Col::Position, "1438");
        // Called after both edits and before the picture, so that the map is made from the moved
        // rows.
        w.Update_Area_Map();
        w.PageControl1->setCurrentIndex(2);
        // Save needs a grid in which to select a cell, so it gets the read grid, although the
        // picture shows the third page.
        Save(w, "bacnet-access-data-area.png", w.ACG1, 0, 0);
        QCOMPARE(messages.Errors(), QStringList());
    }
};

QTEST_MAIN(Screenshot_Test)
#include "screenshot_test.moc"

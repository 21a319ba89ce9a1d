// "Read from Device" and the EDE import window, headless, against the test
// device (the node-bacnet stack on 127.0.0.1).

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../../support/bacnet_test_device.h"
#include "bacnet_access/ede_import.h"
#include "bacnet_access/tf_bacnet_access.h"
#include "bacnet_access/tf_import_ede_file.h"
#include "bacnet_access/tf_read_from_device.h"
#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "grid/grid_model.h"
#include "texts/text_table.h"

using namespace kt::ui;
using kt::test::BACnet_Test_Device;

namespace {

// The tests expect an Analog Input first in this file, then Analog Output 2, then a Binary Output.
// The instance of the device itself comes from the constructor argument, so the same file serves
// as 1234 and 4321.
const std::string Small_Device = KT_TEST_FIXTURES "/bacnet_client/small_device.json";

/// The import window with its reader shown without a modal loop.
TFRead_From_Device* Open_Reader(TFImportEDEFile& imp) {
    // show() returns at once, so the click below returns too and the test can operate the reader.
    // A modal loop would hold the click until the reader was closed.
    imp.Run_Reader = [](TFRead_From_Device& r) { r.show(); };
    imp.Btn_Read_Device->click();
    return imp.Reader();
}

// Fills the fields as a user would before pressing a button. Local port 0 lets the system pick a
// free one, so the reader does not collide with the device or another program; a test that needs a
// certain port sets it after this call.
void Type(TFRead_From_Device& r, const QString& address, const QString& instance) {
    r.E_Address->setText(address);
    r.E_Local_Port->setText(QStringLiteral("0"));
    r.E_Instance->setText(instance);
}

} // namespace

// Each test starts a device and windows of its own, so none depends on what another left behind.
// Long actions start with a click, are waited for through Busy() with the event loop running, and
// are then judged by the fields, the lists and the recorded messages.
class Read_From_Device_Test : public QObject {
    Q_OBJECT
private slots:
    // Once for the whole class is enough, as no test here changes the language. Expected texts are
    // fetched by number from the same table.
    void initTestCase() { kt::Texts().Load_Default_Texts(); }

    void read_objects_fill_the_import_list_while_the_window_stays_responsive() {
        // 400 objects keep the reading going long enough for the 5 ms timer below to tick during
        // it.
        BACnet_Test_Device device(1234, {"--generate", "400"});
        QVERIFY2(device.Ready(), device.Error().c_str());
        TFImportEDEFile imp;
        imp.show();
        Recording_Messages messages;
        TFRead_From_Device* r = Open_Reader(imp);
        QVERIFY(r->isVisible());
        Type(*r, QString::fromStdString(device.Address()), QStringLiteral("1234"));

        // Ticks of the window's event loop while the reading runs.
        int ticks_while_busy = 0;
        QTimer timer;
        // Only ticks that fall within the reading count. If the reading blocked the window's
        // thread, the timer could not fire until it was over, and the count would stay 0.
        connect(&timer, &QTimer::timeout, [&] { ticks_while_busy += r->Busy() ? 1 : 0; });
        timer.start(5);
        r->Btn_Read->click();
        // The click returned at once: the reading runs on its own thread.
        QVERIFY(r->Busy());
        QVERIFY(r->Btn_Cancel_Read->isEnabled());
        QVERIFY(!r->Btn_Read->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!r->Busy(), 20000);
        timer.stop();
        QVERIFY(ticks_while_busy > 0);
        QVERIFY(messages.Errors().isEmpty());

        QCOMPARE(imp.List_EDE_Var.size(), std::size_t(400));
        // BACnet/IP: the device's address is the one the rows will carry.
        QCOMPARE(imp.E_ID_IP->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(imp.ACG_Model->Cell(0, TFImportEDEFile::Col_Name), QStringLiteral("Point_1"));
        // Rows count from 0 and instances from 1, so the last row, 399, holds instance 400.
        QCOMPARE(imp.ACG_Model->Cell(399, TFImportEDEFile::Col_Instance), QStringLiteral("400"));
        // Object 2 is an Analog Output: commandable, so marked for the write table.
        QVERIFY(Is_Ticked(imp.ACG_Model->Cell(1, TFImportEDEFile::Col_Commandable)));
        QVERIFY(Is_Ticked(imp.ACG_Model->Cell(1, TFImportEDEFile::Col_Write)));
        // Object 1 is an input and stays unmarked, which shows that the mark is not simply set on
        // every row.
        QVERIFY(!Is_Ticked(imp.ACG_Model->Cell(0, TFImportEDEFile::Col_Write)));
        QCOMPARE(r->PB_Progress->value(), r->PB_Progress->maximum());
        // Without this, the comparison above would also hold for a bar that never got a real
        // range, such as 0 of 0.
        QVERIFY(r->PB_Progress->maximum() > 1);
        QCOMPARE(r->L_Status->text(),
                 Txt_Q(2472) + QStringLiteral("400") + Txt_Q(2473) + QStringLiteral("1"));

        // Save as EDE: the file reads back as the same list.
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/device.csv");
        QVERIFY(r->Btn_Save->isEnabled());
        // The callback also tests the suggested name: any other suggestion gets an empty path,
        // nothing is written to the expected file, and the load below fails.
        r->Choose_Save_File = [&](QWidget*, const QString& suggested) {
            return suggested == QStringLiteral("Device_1234_EDE.csv") ? file : QString();
        };
        r->Btn_Save->click();
        std::vector<kt::TBACnet_Var> back;
        std::string error;
        QVERIFY2(kt::Load_EDE_File(To_Path(file), back, error), error.c_str());
        QCOMPARE(back.size(), std::size_t(400));
        // Index 399 still being Point_400 shows that the order survives the round trip, not just
        // the count.
        QCOMPARE(back[399].object_name, std::string("Point_400"));
    }

    void find_devices_lists_the_answer_and_fills_the_fields() {
        BACnet_Test_Device device(4321, {"--objects", Small_Device});
        QVERIFY2(device.Ready(), device.Error().c_str());
        TFRead_From_Device r;
        r.show();
        Recording_Messages messages;
        r.Who_Is_Wait_Ms = 300;
        // The instance is left empty, so the 4321 found in that field later can only come from the
        // device's answer.
        Type(r, QString::fromStdString(device.Address()), QString());
        r.Btn_Find->click();
        QVERIFY(r.Busy());
        QTRY_VERIFY_WITH_TIMEOUT(!r.Busy(), 10000);
        QVERIFY(messages.Errors().isEmpty());
        QCOMPARE(r.Devices->rowCount(), 1);
        QCOMPARE(r.Devices->item(0, 0)->text(), QStringLiteral("4321"));
        QCOMPARE(r.Devices->item(0, 3)->text(), QStringLiteral("none"));
        QCOMPARE(r.E_Instance->text(), QStringLiteral("4321"));
        QCOMPARE(r.E_Address->text(), QString::fromStdString(device.Address()));
        QCOMPARE(r.L_Status->text(), Txt_Q(2474) + QStringLiteral("1"));

        // Another address typed in: the device found at the last one goes.
        r.E_Address->setFocus();
        // A real key press, because setText does not emit textEdited. Backspace removes the last
        // character, so the address no longer matches the one that was searched.
        QTest::keyClick(r.E_Address, Qt::Key_Backspace);
        QCOMPARE(r.Devices->rowCount(), 0);
    }

    void failures_are_one_message_and_cancel_is_none() {
        // This device starts and has a real address but leaves requests unanswered, which suits
        // both the time-out and the cancel case.
        BACnet_Test_Device silent(1234, {"--objects", Small_Device, "--variant", "silent"});
        QVERIFY2(silent.Ready(), silent.Error().c_str());
        const QString address = QString::fromStdString(silent.Address());
        TFImportEDEFile imp;
        Recording_Messages messages;
        TFRead_From_Device* r = Open_Reader(imp);

        // Typing errors are refused before anything is sent.
        Type(*r, QStringLiteral("127.0.0.1:99999"), QStringLiteral("1"));
        // Port 99999 is above 65535, the highest a UDP port can be.
        r->Btn_Read->click();
        // 4194303 is the largest 22-bit number, which BACnet keeps as a wildcard; the highest
        // instance a device can have is 4194302.
        Type(*r, address, QStringLiteral("4194303"));
        r->Btn_Read->click();
        Type(*r, address, QStringLiteral("1"));
        // One above the highest port. It has to follow Type(), which sets this field back to 0.
        r->E_Local_Port->setText(QStringLiteral("65536"));
        r->Btn_Find->click();
        // Tested without waiting: a refused entry must not start the thread at all.
        QVERIFY(!r->Busy());
        // One message for each click, in the order of the clicks: address, instance, local port.
        QCOMPARE(messages.Errors(), QStringList({Txt_Q(2460), Txt_Q(2462), Txt_Q(2461)}));

        // No answer.
        messages.Clear();
        // Three tries of 50 ms end after about 150 ms, far inside the 10 s allowed below.
        r->Timeout_Ms = 50;
        Type(*r, address, QStringLiteral("1234"));
        r->Btn_Read->click();
        QTRY_VERIFY_WITH_TIMEOUT(!r->Busy(), 10000);
        // The message names the device, what was asked, where and how long.
        QCOMPARE(messages.Errors(),
                 QStringList({Txt_Q(2465) + address +
                              QStringLiteral(" (device instance 1234; asked: object-list of "
                                             "device 1234 at %1; time-out 50 ms, 3 tries)")
                                  .arg(address)}));
        QVERIFY(imp.List_EDE_Var.empty());

        // Cancel: no message, the list stays as it was.
        messages.Clear();
        // With 60 s for a try, the silent device cannot time out within the 5 s below, so only
        // Cancel can end the reading.
        r->Timeout_Ms = 60000;
        r->Btn_Read->click();
        QVERIFY(r->Busy());
        r->Btn_Cancel_Read->click();
        QTRY_VERIFY_WITH_TIMEOUT(!r->Busy(), 5000);
        QVERIFY(messages.Errors().isEmpty());
        QCOMPARE(r->L_Status->text(), Txt_Q(2470));
        QVERIFY(imp.List_EDE_Var.empty());

        // The local port is taken.
        kt::bacnet::Client holder;
        // Open() gives a value that tests false on success, hence the negation. Port 0 takes any
        // free port, and holder keeps it occupied until the end of the test.
        QVERIFY(!holder.Open(0));
        r->E_Local_Port->setText(QString::number(holder.Local_Port()));
        r->Btn_Read->click();
        QTRY_VERIFY_WITH_TIMEOUT(!r->Busy(), 5000);
        // The messages were cleared before the cancel, so this also shows that nothing was
        // reported between then and now.
        QCOMPARE(messages.Errors(), QStringList({Txt_Q(2463) + QString::number(holder.Local_Port())}));
    }

    void the_access_window_imports_from_a_device_without_an_ede_file() {
        BACnet_Test_Device device(1234, {"--objects", Small_Device});
        QVERIFY2(device.Ready(), device.Error().c_str());
        QTemporaryDir dir;
        QFile par_gen(dir.path() + "/ParGen.xml");
        QVERIFY(par_gen.open(QIODevice::WriteOnly));
        par_gen.write("<ParGen><BACnet_Master_Type>0</BACnet_Master_Type></ParGen>");
        // Closing flushes the text to disk; the window opens the file by its path and could
        // otherwise find it empty.
        par_gen.close();
        TFBACnetAccess w;
        w.Set_Files(To_Path(par_gen.fileName()), To_Path(dir.path() + "/BACnet_Master_Access.xml"));
        Recording_Messages messages;
        w.FormShow();

        // The button follows "Import EDE" in the same row.
        QCOMPARE(w.Btn_Read_Device->text(), Txt_Q(2240));
        QCOMPARE(w.Btn_Read_Device->y(), w.Btn_Import_CSV->y());
        QCOMPARE(w.Btn_Read_Device->x(), w.Btn_Import_CSV->x() + w.Btn_Import_CSV->width() + 8);

        bool asked_for_file = false;
        // Must not be called on this way in. It only notes the call and returns no file, so a
        // wrong path shows up as a failed check and not as a hanging dialog.
        w.Choose_EDE_File = [&](QWidget*, const QString&, const QString&) {
            asked_for_file = true;
            return QString();
        };
        bool list_started_empty = false;
        // Stands in for the modal run of the import window and returns its result code. QVERIFY
        // cannot be used inside, since it expands to a return without a value; a failure returns
        // Rejected instead and shows up in the checks after the click.
        w.Run_Import = [&](TFImportEDEFile& imp) {
            // Set before the window is shown, because the reader opens without a click and would
            // otherwise start its modal loop.
            imp.Run_Reader = [](TFRead_From_Device& r) { r.show(); };
            if (!imp.FormShow()) {
                return int(QDialog::Rejected);
            }
            // Noted before the reading, which fills the list.
            list_started_empty = imp.List_EDE_Var.empty();
            imp.show();
            // The reader opens by itself over the empty list.
            TFRead_From_Device* r = imp.Reader();
            // The reader opens from the event loop, not within show(), so the loop has to run
            // until it is visible.
            if (!QTest::qWaitFor([&] { return r->isVisible(); }, 5000)) {
                return int(QDialog::Rejected);
            }
            Type(*r, QString::fromStdString(device.Address()), QStringLiteral("1234"));
            r->Btn_Read->click();
            if (!QTest::qWaitFor([&] { return !r->Busy(); }, 20000)) {
                return int(QDialog::Rejected);
            }
            r->close();
            imp.E_ID_IP->setText(QStringLiteral("192.168.0.40"));
            imp.Btn_OKClick();
            return imp.result();
        };
        w.Btn_Read_Device->click();
        QVERIFY(!asked_for_file);
        QVERIFY(list_started_empty);
        QVERIFY(messages.Errors().isEmpty());

        // The objects read were appended as an EDE file's would be: every one
        // to the read table, the commandable ones also to the write table.
        const Grid_Model& read = *w.ACG1_Model;
        QCOMPARE(read.Cell(0, kt::Read_Col::Object_Type), QStringLiteral("Analog Input"));
        QCOMPARE(read.Cell(0, kt::Read_Col::Device), QStringLiteral("192.168.0.40"));
        QCOMPARE(read.Cell(0, kt::Read_Col::Mnemonic),
                 QStringLiteral("Outside air temperature - Roof sensor, north side"));
        QCOMPARE(read.Cell(1, kt::Read_Col::Object_Type), QStringLiteral("Analog Output"));
        const Grid_Model& write = *w.ACG2_Model;
        // The write table has its own row count: the Analog Input is left out, so the Analog
        // Output in read row 1 lands in write row 0.
        QCOMPARE(write.Cell(0, kt::Write_Col::Object_Type), QStringLiteral("Analog Output"));
        QCOMPARE(write.Cell(0, kt::Write_Col::Instance), QStringLiteral("2"));
        QCOMPARE(write.Cell(1, kt::Write_Col::Object_Type), QStringLiteral("Binary Output"));
    }
};

QTEST_MAIN(Read_From_Device_Test)
#include "read_from_device_test.moc"

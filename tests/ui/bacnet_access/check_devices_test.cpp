// "Check Devices" of the BACnet access window, headless, against a test device
// on a loopback address of its own at the port of the configuration's ParGen.xml.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "../../support/bacnet_test_device.h"
#include "../../support/long_language.h"
#include "../../support/text_fit_check.h"
#include "bacnet_access/tf_bacnet_access.h"
#include "bacnet_access/tf_check_devices.h"
#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "texts/text_table.h"

using namespace kt::ui;
using kt::test::BACnet_Test_Device;

namespace {

// The macro must be a string literal, because it is joined with the rest of the path at compile
// time. The first test relies on the contents of this file: Analog Input 1 reads 21.5, Binary
// Output 2 reads 1, and there is no Analog Input 77.
const std::string Site = KT_TEST_FIXTURES "/device_check/site.json";

// A configuration directory that exists only as long as this object. Declare it before the window
// that uses its paths: locals are destroyed in reverse order, so the directory then outlives the
// window.
struct Project {
    QTemporaryDir dir;
    std::filesystem::path Par_Gen() const { return dir.path().toStdString() + "/ParGen.xml"; }
    std::filesystem::path Access() const {
        return dir.path().toStdString() + "/BACnet_Master_Access.xml";
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a window reads it. Only ParGen.xml is written; the access file stays absent until
    // something saves it.
    explicit Project(std::uint16_t port) {
        std::ofstream(Par_Gen()) << "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type>"
                                 << "<BACnet_Master_Port>" << port
                                 << "</BACnet_Master_Port></Par_Gen>";
    }
};

/// Types a read row into the grid (not saved).
void Type_Read_Row(TFBACnetAccess& w, int row, const QString& device, const QString& object,
                   const QString& instance) {
    // Rows count from 0 here, while the results count from 1: grid row 1 is reported as row "2".
    w.ACG1_Model->Edit_Cells({{row, kt::Read_Col::Enable, QStringLiteral("Y")},
                              {row, kt::Read_Col::Device, device},
                              {row, kt::Read_Col::Object_Type, object},
                              {row, kt::Read_Col::Instance, instance},
                              {row, kt::Read_Col::Property, QStringLiteral("Present Value (85)")}});
}

// Column numbers of the results grid, from 0 to 6. The order must match the columns of
// Results_Model, or the checks below read the wrong cells.
enum Col { C_Table, C_Row, C_Device, C_Object, C_Property, C_Result, C_Value };

} // namespace

// Qt Test runs the private slots in order, with init() before each test. The first two tests go
// through the access window; the last one drives the results window directly.
class Check_Devices_Test : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so a language applied by one test, even one that failed half-way,
    // does not reach the texts the next one compares.
    void init() { kt::Texts().Load_Default_Texts(); }

    void checks_the_unsaved_rows_and_lists_problems_first() {
        // The rows name the device by address alone, so the device and ParGen.xml have to share
        // this port.
        const std::uint16_t port = kt::test::Free_Udp_Port();
        BACnet_Test_Device device(401, {"--objects", Site}, "127.0.0.91", port);
        QVERIFY2(device.Ready(), device.Error().c_str());
        Project p(port);
        Recording_Messages messages;
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        QVERIFY(w.FormShow());
        w.show();
        Type_Read_Row(w, 0, QStringLiteral("127.0.0.91"), QStringLiteral("Analog Input"),
                      QStringLiteral("1"));
        // The row that fails stands in the middle on purpose: table order 1, 2, 3 has to become 2,
        // 1, 3 in the results, which shows the sorting.
        Type_Read_Row(w, 1, QStringLiteral("127.0.0.91"), QStringLiteral("Analog Input"),
                      QStringLiteral("77"));
        Type_Read_Row(w, 2, QStringLiteral("127.0.0.91"), QStringLiteral("Binary Output"),
                      QStringLiteral("2"));
        QVERIFY(!std::filesystem::exists(p.Access())); // nothing saved

        QCOMPARE(w.Btn_Check_Devices->text(), QStringLiteral("Check Devices"));
        // Beside "Read from Device...", before "Check".
        QVERIFY(w.Btn_Check_Devices->x() > w.Btn_Read_Device->geometry().right());
        QVERIFY(w.Btn_Check->x() > w.Btn_Check_Devices->geometry().right());
        w.Btn_Check_Devices->click();
        TFCheck_Devices* c = w.Check_Window;
        QVERIFY(c);
        QVERIFY(c->isVisible());
        // The macro keeps the event loop running while it polls, so the window can take in the
        // results and end the check.
        QTRY_VERIFY_WITH_TIMEOUT(!c->Busy(), 20000);
        QVERIFY(messages.Errors().isEmpty());
        QVERIFY(!c->PB_Progress->isVisible());

        // The window fits a 1366 x 768 screen.
        QVERIFY(c->width() <= 1366 && c->height() <= 740);

        // A reference, not a copy: the language check at the end reads the same model again and
        // sees its changed texts.
        const Grid_Model& m = *c->Results_Model;
        QCOMPARE(m.Row_Count(), 3);
        // The unknown object first, the two ok rows after it in table order.
        QCOMPARE(m.Cell(0, C_Result), QStringLiteral("Unknown object"));
        QCOMPARE(m.Cell(0, C_Row), QStringLiteral("2"));
        QCOMPARE(m.Cell(0, C_Table), QStringLiteral("Read"));
        QCOMPARE(m.Cell(0, C_Device), QStringLiteral("127.0.0.91"));
        QCOMPARE(m.Cell(0, C_Object), QStringLiteral("Analog Input (0) 77"));
        QCOMPARE(m.Cell(0, C_Property), QStringLiteral("Present Value (85)"));
        QCOMPARE(m.Cell(1, C_Result), QStringLiteral("OK"));
        QCOMPARE(m.Cell(1, C_Value), QStringLiteral("REAL 21.5"));
        QCOMPARE(m.Cell(2, C_Value), QStringLiteral("ENUMERATED 1"));
        // Each result in words and in colour.
        const QColor problem = m.data(m.index(0, C_Value), Qt::BackgroundRole).value<QColor>();
        // The two colours come from different columns, neither of them the result column, so the
        // colour has to cover more than the result cell.
        const QColor ok = m.data(m.index(1, C_Table), Qt::BackgroundRole).value<QColor>();
        QCOMPARE(problem, TFCheck_Devices::Result_Colour(kt::Check_Result::Unknown_Object));
        QCOMPARE(ok, TFCheck_Devices::Result_Colour(kt::Check_Result::Ok));
        QVERIFY(problem != ok);
        QVERIFY(c->L_Status->text().contains(QStringLiteral("Rows checked: 3")));

        // A double click on a line selects its row in the access grid.
        w.PageControl1->setCurrentIndex(1);
        // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the
        // grid itself. Page 1 was opened first, so that finding page 0 afterwards proves the
        // double click changed it.
        const QRect cell = c->Results_Grid->visualRect(m.index(0, C_Result));
        QTest::mouseClick(c->Results_Grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(c->Results_Grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w.PageControl1->currentIndex(), 0);
        QCOMPARE(w.ACG1->Selected_Row(), 1);

        // "Save..." writes the list as check-devices prints it, in table order.
        QTemporaryDir out;
        const QString file = out.path() + QStringLiteral("/check.csv");
        // Takes the place of the file dialog, which would otherwise wait for a user.
        c->Choose_Save_File = [&](QWidget*, const QString&) { return file; };
        c->Btn_Save->click();
        std::ifstream in(file.toStdString());
        const std::string saved((std::istreambuf_iterator<char>(in)), {});
        // The file holds numbers where the grid shows words: Analog Input is 0, Binary Output is 4
        // and Present Value is 85. Row 2 is back between 1 and 3, so the sorting of the grid does
        // not carry over.
        QCOMPARE(QString::fromStdString(saved),
                 QStringLiteral("read;1;127.0.0.91;0;1;85;ok;REAL 21.5\n"
                                "read;2;127.0.0.91;0;77;85;unknown-object;object: unknown object\n"
                                "read;3;127.0.0.91;4;2;85;ok;ENUMERATED 1\n"));

        // The window follows the language: the results in words too.
        kt::Texts().Apply_Lang_Text("STR2420 = Geräte prüfen\nSTR2434 = Unbekanntes Objekt\n");
        w.Set_Lang(); // the results window follows the access window
        QCOMPARE(c->windowTitle(), QStringLiteral("Geräte prüfen"));
        QCOMPARE(w.Btn_Check_Devices->text(), QStringLiteral("Geräte prüfen"));
        // No new check was started, so the word must come from the result already held.
        QCOMPARE(m.Cell(0, C_Result), QStringLiteral("Unbekanntes Objekt"));
        c->close();
    }

    void cancel_ends_a_check_that_waits() {
        // A socket of the test's own that never answers: without Cancel the check
        // would wait three times the long time-out.
        const std::uint16_t port = kt::test::Free_Udp_Port();
        Project p(port);
        TFBACnetAccess w;
        w.Set_Files(p.Par_Gen(), p.Access());
        QVERIFY(w.FormShow());
        Type_Read_Row(w, 0, QStringLiteral("127.0.0.92"), QStringLiteral("Analog Input"),
                      QStringLiteral("1"));
        // This click creates the results window; before it there is no object whose time-out could
        // be set. The same window has to serve the second click, as c is used to the end.
        w.Btn_Check_Devices->click();
        TFCheck_Devices* c = w.Check_Window;
        c->Timeout_Ms = 60000;
        w.Btn_Check_Devices->click(); // again, with the long time-out
        QVERIFY(c->Busy());
        // The first check's end, posted late, does not end the second one.
        QTest::qWait(100);
        // The wait above ran the event loop, so a late end of the first check has been delivered
        // by now. Busy must still hold, because that end belongs to a check already replaced.
        QVERIFY(c->Busy());
        QVERIFY(c->PB_Progress->isVisible());
        QVERIFY(c->Btn_Cancel_Check->isEnabled());
        QVERIFY(!c->Btn_Save->isEnabled());
        c->Btn_Cancel_Check->click();
        // Three tries of 60 s would take 180 s, so a finish within 5 s can only come from the
        // cancel.
        QTRY_VERIFY_WITH_TIMEOUT(!c->Busy(), 5000);
        QVERIFY(c->L_Status->text().contains(QStringLiteral("cancelled")));
        // A cancelled row is kept and marked, not dropped, so the list still accounts for it.
        QCOMPARE(c->Results().size(), std::size_t(1));
        QCOMPARE(c->Results()[0].result, kt::Check_Result::Not_Checked);
    }

    void the_results_window_holds_its_texts_in_every_language() {
        // MS/TP rows: results at once, without a device.
        kt::BACnet_Access_Tables tables;
        tables.App_BACnet_Type = 1;
        // One row in each table, which makes the two result lines expected below.
        tables.read.Cell(0, kt::Read_Col::Device) = "5";
        tables.write.Cell(0, kt::Write_Col::Device) = "6";
        QTemporaryDir dir;
        const std::filesystem::path languages = dir.path().toStdString();
        std::filesystem::copy_file(std::filesystem::path(KT_LANGUAGE_DATA_DIR) / "Deutsch.lng",
                                   languages / "Deutsch.lng");
        QVERIFY(kt::test::Write_Long_Language(languages / "Longer.lng"));
        for (std::string language : {"English", "Deutsch", "Longer"}) {
            // Loaded before the window is built, so that its texts and layout start out in this
            // language.
            kt::Load_Language(languages, language);
            TFCheck_Devices c;
            c.show();
            // Sizes are settled only once the window is shown; measuring earlier could judge a
            // layout that is not final.
            QVERIFY(QTest::qWaitForWindowExposed(&c));
            c.Start(tables, 47808);
            QTRY_VERIFY_WITH_TIMEOUT(!c.Busy(), 5000);
            QCOMPARE(c.Results_Model->Row_Count(), 2);
            // Measured after the results have arrived, so that the texts they bring are tested as
            // well.
            const QStringList cut = kt::test::Clipped_Texts(&c);
            QVERIFY2(cut.isEmpty(), qPrintable(QString::fromStdString(language) + ": " +
                                               cut.join(QLatin1Char('\n'))));
        }
        kt::Texts().Load_Default_Texts();
    }
};

// The class is defined in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(Check_Devices_Test)
#include "check_devices_test.moc"

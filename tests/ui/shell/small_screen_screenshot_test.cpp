// Pictures of whole screens with a window on them, taken from a real X server by
// scripts/screenshot-windows.sh on a laptop screen (1366 x 768) and on a full
// HD screen at scale 2 (960 x 540): "Set Communication" for BACnet/IP and
// MS/TP, the BACnet access window, the EDE import window with its summary
// after an import that left an object out, and the SNMP trap window in
// German. Skipped unless KT_SCREENSHOT_DIR names the folder for the pictures;
// the names carry the screen's free area and scale.

#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "bacnet_access/tf_bacnet_access.h"
#include "bacnet_access/tf_import_ede_file.h"
#include "comm_settings/tf_par_gen.h"
#include "common/base_dialog.h"
#include "common/recording_messages.h"
#include "grid/grid_model.h"
#include "shell/app_state.h"
#include "shell/example_configuration.h"
#include "shell/main_window.h"
#include "shell/window_list.h"
#include "texts/text_table.h"

using namespace kt::ui;
namespace fs = std::filesystem;

namespace {

QString Screen_Tag() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen->availableGeometry().size();
    return QStringLiteral("%1x%2-scale-%3")
        .arg(area.width())
        .arg(area.height())
        .arg(screen->devicePixelRatio());
}

/// The whole screen with `w` placed on it as a run places it.
void Shoot(TF_Base_Dialog* w, const QString& name) {
    TF_Base_Dialog::Place_On_Screen(w, true);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(200);
    const QString path = QDir(qEnvironmentVariable("KT_SCREENSHOT_DIR"))
                             .filePath(QStringLiteral("small-screen-%1-%2.png").arg(Screen_Tag(), name));
    QVERIFY2(w->screen()->grabWindow(0).save(path), qPrintable(path));
    qInfo("saved %s", qPrintable(path));
    w->hide();
}

/// A program folder with the example configuration active, in `language`.
void Make_App_Dir(const QTemporaryDir& dir, const char* language) {
    const fs::path app = dir.path().toStdString();
    fs::create_directories(app / "LANGUAGE");
    fs::copy_file(fs::path(KT_LANGUAGE_DATA_DIR) / "Deutsch.lng", app / "LANGUAGE" / "Deutsch.lng");
    QVERIFY(Install_Example_Configuration(
        QStringLiteral(KT_EXAMPLES_DIR) + "/" + Example_Configuration_Name, app / "PROJECTS"));
    std::ofstream(app / "Trelvan.xml")
        << "<Conf_Settings><lastproj><projectname>" << Example_Configuration_Name
        << "</projectname></lastproj><lastlang><language>" << language
        << "</language></lastlang></Conf_Settings>";
    qputenv(kt::App_Dir_Env_Var, dir.path().toUtf8());
}

} // namespace

class Small_Screen_Screenshot_Test : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (qEnvironmentVariableIsEmpty("KT_SCREENSHOT_DIR")) {
            QSKIP("KT_SCREENSHOT_DIR not set");
        }
    }

    void english_windows() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Make_App_Dir(dir, "English");
        Recording_Messages messages;
        {
            TFTrelvaneFirmWare main;
            auto* comm = qobject_cast<TFParGen*>(main.Windows.Window(Window_Kind::TFParGen));
            QVERIFY(comm && comm->FormShow());
            comm->CB_BACnet_Type->setCurrentIndex(0);
            Shoot(comm, "set-communication-bacnet-ip");
            comm->CB_BACnet_Type->setCurrentIndex(1);
            Shoot(comm, "set-communication-bacnet-ms-tp");

            auto* access =
                qobject_cast<TFBACnetAccess*>(main.Windows.Window(Window_Kind::TFBACnetAccess));
            QVERIFY(access && access->FormShow());
            Shoot(access, "bacnet-access");

            // An import into a read table whose bytes are nearly all taken.
            const int free_row = [&] {
                for (int r = 0; r < access->ACG1_Model->Row_Count(); ++r) {
                    if (access->ACG1_Model->Cell(r, kt::Read_Col::Device).trimmed().isEmpty()) {
                        return r;
                    }
                }
                return 0;
            }();
            access->ACG1_Model->Edit_Cells({{free_row, kt::Read_Col::Device, "192.168.0.30"},
                                            {free_row, kt::Read_Col::Position, "0"},
                                            {free_row, kt::Read_Col::NumByte, "1420"}});
            access->Choose_EDE_File = [](QWidget*, const QString&, const QString&) {
                return QString::fromStdString(
                    (kt::App().Project_Dir / "Riverside_Office_EDE.csv").string());
            };
            access->Run_Import = [](TFImportEDEFile& imp) {
                if (!imp.FormShow()) {
                    return int(QDialog::Rejected);
                }
                imp.E_ID_IP->setText(QStringLiteral("192.168.0.31"));
                imp.Btn_OKClick();
                Shoot(&imp, "ede-import-summary");
                return imp.result();
            };
            access->Btn_Import_CSVClick();
        }
        qunsetenv(kt::App_Dir_Env_Var);
    }

    void family_window_in_german() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Make_App_Dir(dir, "Deutsch");
        Recording_Messages messages;
        {
            TFTrelvaneFirmWare main;
            auto* snmp =
                qobject_cast<TF_Base_Dialog*>(main.Windows.Window(Window_Kind::TFSNMP_Trap_Access));
            QVERIFY(snmp && snmp->FormShow());
            Shoot(snmp, "snmp-traps-german");
        }
        qunsetenv(kt::App_Dir_Env_Var);
    }
};

QTEST_MAIN(Small_Screen_Screenshot_Test)
#include "small_screen_screenshot_test.moc"

// Screenshots of "Set Communication" for BACnet/IP and for BACnet MS/TP, taken
// from a real X server by scripts/screenshot-windows.sh. Skipped unless
// KT_SCREENSHOT_DIR names the folder for the pictures.

#include <QComboBox>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "comm_settings/tf_par_gen.h"
#include "common/recording_messages.h"
#include "texts/text_table.h"

using namespace kt::ui;

// Opens the window once for each value of BACnet_Master_Type, 0 and 1, and saves one picture of
// each layout. Every round writes a small ParGen.xml, builds a new window on it, shows it and
// grabs it from the screen, so no state passes from the first layout to the second. Messages are
// collected over both rounds and checked for errors at the end.
class Screenshot_Test : public QObject {
    Q_OBJECT

private slots:
    void communication_window() {
        if (qEnvironmentVariableIsEmpty("KT_SCREENSHOT_DIR")) {
            QSKIP("KT_SCREENSHOT_DIR not set");
        }
        kt::Texts().Load_Default_Texts();
        QTemporaryDir dir;
        Recording_Messages messages;
        for (int type : {0, 1}) {
            QFile par(dir.path() + "/ParGen.xml");
            // Both rounds use the same file name, so the second has to replace the first one's
            // content.
            QVERIFY(par.open(QIODevice::WriteOnly | QIODevice::Truncate));
            par.write(QStringLiteral("<Par_Gen><BACnet_Master_Type>%1</BACnet_Master_Type>"
                                     "<BACnet_Master_IP_Device_Name>riverside1"
                                     "</BACnet_Master_IP_Device_Name></Par_Gen>")
                          .arg(type)
                          .toUtf8());
            // Closed before the window reads it, so that no text is still in the buffer.
            par.close();
            TFParGen w;
            w.Set_File_ParGen(par.fileName());
            QVERIFY(w.FormShow());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::qWait(300);
            QPixmap shot = w.screen()->grabWindow(w.winId());
            // Falls back to drawing the widget when the screen gives nothing usable.
            if (shot.isNull() || shot.width() < 10) {
                shot = w.grab();
            }
            const QString name = type == 0 ? "communication-ip.png" : "communication-mstp.png";
            QVERIFY(shot.save(qEnvironmentVariable("KT_SCREENSHOT_DIR") + "/" + name));
            w.hide();
        }
        QCOMPARE(messages.Errors(), QStringList());
    }
};

QTEST_MAIN(Screenshot_Test)
#include "screenshot_test.moc"

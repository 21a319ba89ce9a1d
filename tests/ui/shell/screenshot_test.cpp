// Screenshots of the main window in English, in German and in a language whose texts are
// all 40 % longer, and of the update window (a child of the main window, so
// with the main window's look around it) after a check that found the device
// and one that did not. Taken from a real X server by
// scripts/screenshot-windows.sh; skipped unless KT_SCREENSHOT_DIR names the
// folder for the pictures. The only device ever asked is 127.0.0.1.

#include <filesystem>

#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "device_update/icmp_echo.h"
#include "device_update/tf_boot_tcp.h"
#include "long_language.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/window_list.h"
#include "texts/text_table.h"

using namespace kt::ui;

namespace {

/// An echo facility whose device never answers, without sending anything.
class Silent_Device final : public kt::Echo_Client {
public:
    kt::Echo_Outcome Echo(const std::string&, std::string_view, std::chrono::milliseconds,
                          const std::function<void()>&) override {
        kt::Echo_Outcome out;
        out.Status = kt::Echo_Status::No_Reply;
        return out;
    }
};

void Save(QWidget* w, const QString& name) {
    const QString path = QDir(qEnvironmentVariable("KT_SCREENSHOT_DIR")).filePath(name);
    QVERIFY2(w->grab().save(path), qPrintable(path));
}

} // namespace

class Screenshot_Test : public QObject {
    Q_OBJECT

private slots:
    void main_window_and_update_window() {
        if (qEnvironmentVariableIsEmpty("KT_SCREENSHOT_DIR")) {
            QSKIP("KT_SCREENSHOT_DIR not set");
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv(kt::App_Dir_Env_Var, dir.path().toUtf8());
        Recording_Messages messages;
        TFTrelvaneFirmWare w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Save(&w, "main-window-english.png");

        auto* boot = qobject_cast<TFBootTCP*>(w.Windows.Window(Window_Kind::TFBootTCP));
        QVERIFY(boot);
        boot->FormShow();
        boot->show();
        QVERIFY(QTest::qWaitForWindowExposed(boot));
        for (QLineEdit* box : {boot->E_IP1, boot->E_IP2, boot->E_IP3, boot->E_IP4}) {
            box->setText(box == boot->E_IP1 ? "127" : box == boot->E_IP4 ? "1" : "0");
        }
        boot->Btn_PingClick(); // loopback only
        QCOMPARE(boot->LPing->text(), Txt_Q(2312));
        Save(boot, "update-window-found.png");
        boot->Set_Echo_Client(std::make_unique<Silent_Device>());
        kt::Check_Hooks fast = kt::Default_Check_Hooks();
        std::int64_t now = 0;
        fast.Now_Ms = [&] { return now; };
        fast.Sleep_Ms = [&](int ms) { now += ms; };
        boot->Set_Check_Clock(fast);
        boot->Btn_PingClick();
        QCOMPARE(boot->LPing->text(), Txt_Q(2313));
        Save(boot, "update-window-not-found.png");
        boot->hide();

        const std::filesystem::path language = kt::App().Language_Dir;
        QVERIFY(kt::test::Write_Long_Language(language / "Longer.lng"));
        kt::App().Language_Name = "Longer";
        kt::Load_Language(language, kt::App().Language_Name);
        QCOMPARE(QString::fromStdString(kt::App().Language_Name), QStringLiteral("Longer"));
        w.Change_Language();
        QTest::qWait(50);
        Save(&w, "main-window-longer-texts.png");
        std::filesystem::copy_file(std::filesystem::path(KT_LANGUAGE_DATA_DIR) / "Deutsch.lng",
                                   language / "Deutsch.lng");
        kt::App().Language_Name = "Deutsch";
        kt::Load_Language(language, kt::App().Language_Name);
        w.Change_Language();
        QTest::qWait(50);
        Save(&w, "main-window-german.png");
        qunsetenv(kt::App_Dir_Env_Var);
    }
};

QTEST_MAIN(Screenshot_Test)
#include "screenshot_test.moc"

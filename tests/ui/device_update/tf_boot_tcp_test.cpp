// The update window, driven headless.

#include "common/busy_wait.h"
#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "device_update/tf_boot_tcp.h"
#include "device_update/update_command.h"
#include "image_compiler/bank_compiler.h"
#include "image_compiler/bank_pair.h"
#include "shell/app_state.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <deque>
#include <sys/wait.h>

using kt::Echo_Status;
using kt::ui::Recording_Messages;
using kt::ui::TFBootTCP;
using kt::ui::Txt_Q;

namespace {

// A device whose answers are scripted; silence costs the receive time-out on a
// clock that only the test advances. `during` runs inside each echo, as a click
// handled while the check waits would.
class Scripted_Device : public kt::Echo_Client {
public:
    Scripted_Device(std::int64_t& clock, std::deque<Echo_Status> answers, Echo_Status then)
        : clock_(clock), answers_(std::move(answers)), then_(then) {}

    kt::Echo_Outcome Echo(const std::string& host, std::string_view,
                          std::chrono::milliseconds timeout,
                          const std::function<void()>& idle) override {
        // Counted before `during` runs, so a callback that tests for 1 or 2 means the echo it is
        // called from.
        ++(*calls);
        hosts->push_back(host);
        if (during) {
            during();
        }
        if (idle) {
            idle();
        }
        Echo_Status s = then_;
        // The queue is used up first, then `then_` is repeated without end. With {Reply} and
        // No_Reply the first echo is answered and each later one is silent.
        if (!answers_.empty()) {
            s = answers_.front();
            answers_.pop_front();
        }
        // Silence moves the clock by the whole time-out, any other outcome by 1 ms, so a check
        // that runs for seconds takes no real time.
        clock_ += s == Echo_Status::No_Reply ? timeout.count() : 1;
        return {s, s == Echo_Status::Error ? "refused" : ""};
    }

    std::shared_ptr<int> calls = std::make_shared<int>(0);
    std::shared_ptr<std::vector<std::string>> hosts = std::make_shared<std::vector<std::string>>();
    std::function<void()> during;

private:
    // Refers to the test's own clock, which has to outlive the device.
    std::int64_t& clock_;
    std::deque<Echo_Status> answers_;
    Echo_Status then_;
};

void Set_Boxes(TFBootTCP& w, const char* a, const char* b, const char* c, const char* d) {
    w.E_IP1->setText(QString::fromUtf8(a));
    w.E_IP2->setText(QString::fromUtf8(b));
    w.E_IP3->setText(QString::fromUtf8(c));
    w.E_IP4->setText(QString::fromUtf8(d));
}

QColor Text_Color(const QLabel* l) {
    return l->palette().color(QPalette::WindowText);
}

} // namespace

class TFBootTCP_Test : public QObject {
    Q_OBJECT

    QTemporaryDir app_dir_;
    // Not reset between tests: the time only moves forward, through echoes and through the
    // scripted sleep.
    std::int64_t now_ = 1000;

    // A scripted device on the test's clock, installed in `w`.
    Scripted_Device* Use_Device(TFBootTCP& w, std::deque<Echo_Status> answers, Echo_Status then) {
        auto device = std::make_unique<Scripted_Device>(now_, std::move(answers), then);
        Scripted_Device* raw = device.get();
        w.Set_Echo_Client(std::move(device));
        kt::Check_Hooks clock;
        clock.Now_Ms = [this] { return now_; };
        // Sleeping only moves the clock, so pauses in a check cost nothing either.
        clock.Sleep_Ms = [this](int ms) { now_ += ms; };
        w.Set_Check_Clock(clock);
        return raw;
    }

    // Page 2 through a successful (scripted) check.
    void To_Page_2(TFBootTCP& w) {
        Use_Device(w, {}, Echo_Status::Reply);
        w.Btn_PingClick();
        w.Btn_NextClick();
        QCOMPARE(w.Page(), 2);
    }

private slots:
    void initTestCase() {
        QVERIFY(app_dir_.isValid());
        kt::Texts().Load_Default_Texts();
        // Has to come before the uses of Projects_Dir and Master_Dir below, which the test does
        // not set itself.
        kt::Set_Folders(kt::App(), kt::ui::To_Path(app_dir_.path()));
        kt::App().Project_Name = "Plant 1";
        kt::App().Project_Dir = kt::App().Projects_Dir / "Plant 1";
        // The images of an empty configuration, as the main window compiles them
        // before it opens the window.
        std::filesystem::create_directories(kt::App().Project_Dir);
        const kt::Compile_Result compiled = kt::Compile_Project(kt::App().Project_Dir);
        QVERIFY2(compiled.ok, compiled.error.c_str());
        std::filesystem::create_directories(kt::App().Master_Dir);
        QFile image(kt::ui::From_Path(kt::Firmware_Image_Path(kt::App().Master_Dir)));
        // Opening for writing creates an empty file. That is enough here, because no launcher in
        // these tests reads the image.
        QVERIFY(image.open(QIODevice::WriteOnly));
    }

    // Next stores the address in the global state, and some tests write bad ones there; each test
    // starts again from the default.
    void init() { kt::App().Last_IP_Address = kt::Default_IP_Address; }

    void layoutAndTexts() {
        TFBootTCP w;
        QCOMPARE(w.size(), QSize(350, 233));
        QCOMPARE(w.windowTitle(), Txt_Q(2300));
        QCOMPARE(w.windowTitle(), QStringLiteral("Update Firmware from Etherner (UDP)"));
        QCOMPARE(w.L_SW_Desc->text(), Txt_Q(2300));
        QCOMPARE(w.L_SW_Code->text(), QStringLiteral("KT30418"));
        const struct {
            QWidget* widget;
            QRect place;
        } places[] = {
            {w.E_IP1, {35, 97, 41, 21}},      {w.E_IP2, {91, 97, 41, 21}},
            {w.E_IP3, {147, 97, 41, 21}},     {w.E_IP4, {203, 97, 41, 21}},
            {w.Btn_Ping, {35, 155, 110, 28}}, {w.Btn_Cancel, {16, 6, 110, 28}},
            {w.Btn_Next, {134, 6, 110, 28}},  {w.Btn_Update, {16, 6, 228, 28}},
        };
        for (const auto& p : places) {
            QCOMPARE(p.widget->geometry(), p.place);
        }
        QCOMPARE(w.L_IP_Address->pos(), QPoint(16, 75));
        QCOMPARE(w.LPing->pos(), QPoint(151, 163));
        QCOMPARE(w.CB_Firmware->pos(), QPoint(36, 96));
        QCOMPARE(w.CB_Read_Firm->pos(), QPoint(56, 119));
        QCOMPARE(w.CB_Conf->pos(), QPoint(36, 142));
        QCOMPARE(w.CB_Read_Conf->pos(), QPoint(56, 165));
        QCOMPARE(w.P_Button->geometry(), QRect(0, 193, 350, 40));
        QCOMPARE(w.Btn_Update->text(), QStringLiteral("Execute update firmware"));
        QCOMPARE(w.CB_Read_Conf->text(), QStringLiteral("Read Configuration when finish"));
        QCOMPARE(w.Btn_Ping->text(), Txt_Q(2303));
        for (QCheckBox* c : {w.CB_Firmware, w.CB_Read_Firm, w.CB_Conf, w.CB_Read_Conf}) {
            QVERIFY(c->isChecked());
        }
    }

    void formShowFillsTheBoxesFromTheLastAddress() {
        TFBootTCP w;
        QVERIFY(w.FormShow());
        QCOMPARE(w.E_IP1->text(), QStringLiteral("192"));
        QCOMPARE(w.E_IP2->text(), QStringLiteral("168"));
        QCOMPARE(w.E_IP3->text(), QStringLiteral("2"));
        QCOMPARE(w.E_IP4->text(), QStringLiteral("205"));
        QCOMPARE(w.L_IP_Address->text(), QStringLiteral("Insert the IP Address of  DV30418"));
        QCOMPARE(w.Page(), 1);
        QVERIFY(!w.Esegui_Ping);

        // Three parts, a part above 255 and an empty text are no addresses. Each time the boxes
        // must show the default, not a mixture of both.
        for (const char* bad : {"10.0.0", "300.1.1.1", ""}) {
            kt::App().Last_IP_Address = bad;
            QVERIFY(w.FormShow());
            QCOMPARE(w.E_IP1->text(), QStringLiteral("192"));
            QCOMPARE(w.E_IP4->text(), QStringLiteral("205"));
        }
        // Blanks around the parts are dropped when the boxes are filled.
        kt::App().Last_IP_Address = " 10 . 0 . 0 . 7 ";
        QVERIFY(w.FormShow());
        QCOMPARE(w.Address_Text(), std::string("10.0.0.7"));
    }

    void dotMovesToTheNextBox() {
        TFBootTCP w;
        w.FormShow();
        Set_Boxes(w, "", "", "", "");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        w.E_IP1->setFocus();
        for (const QChar c : QStringLiteral("192.168.2.205.9")) {
            // Asked again for each key, since a dot moves the focus. "192" goes into the first
            // box, the dot is swallowed and "168" lands in the second; after "205" there is no
            // next box, so the last dot is typed as text.
            QWidget* target = w.focusWidget();
            QVERIFY(target != nullptr);
            QTest::keyClick(target, c.toLatin1());
        }
        QCOMPARE(w.E_IP1->text(), QStringLiteral("192"));
        QCOMPARE(w.E_IP2->text(), QStringLiteral("168"));
        QCOMPARE(w.E_IP3->text(), QStringLiteral("2"));
        QCOMPARE(w.E_IP4->text(), QStringLiteral("205.9")); // E_IP4 keeps its dots
    }

    void checkShowsItsResult() {
        const struct {
            const char* name;
            std::deque<Echo_Status> answers;
            Echo_Status then;
            int text;
            bool found;
        } cases[] = {
            {"answers", {}, Echo_Status::Reply, 2312, true},
            {"silent", {}, Echo_Status::No_Reply, 2313, false},
            {"first reply only", {Echo_Status::Reply}, Echo_Status::No_Reply, 2313, false},
            {"no echo facility", {}, Echo_Status::Error, 2314, false},
        };
        for (const auto& c : cases) {
            // A new window for each case, so that no result or colour is left over from the one
            // before.
            TFBootTCP w;
            w.FormShow();
            Scripted_Device* device = Use_Device(w, c.answers, c.then);
            w.Btn_PingClick();
            QVERIFY2(w.LPing->text() == Txt_Q(c.text), c.name);
            QVERIFY2(w.Esegui_Ping == c.found, c.name);
            QVERIFY2(Text_Color(w.LPing) == (c.found ? QColor(0, 128, 0) : QColor(255, 0, 0)),
                     c.name);
            QVERIFY2(device->hosts->front() == "192.168.2.205", c.name);
        }
    }

    void aRunningCheckSaysSoAndHoldsNext() {
        TFBootTCP w;
        Recording_Messages messages;
        w.FormShow();
        Scripted_Device* device = Use_Device(w, {}, Echo_Status::Reply);
        QStringList seen;
        // Runs in the middle of the check, the only moment at which the waiting text, the held
        // button and the neutral colour can be seen. They are replaced once Btn_PingClick returns.
        device->during = [&] {
            seen << w.LPing->text();
            QVERIFY(!w.Btn_Next->isEnabled());
            QCOMPARE(Text_Color(w.LPing), w.palette().color(QPalette::WindowText));
        };
        w.Btn_PingClick();
        // value(0) gives an empty string if no echo took place, so that case fails the comparison
        // and does not read past the end of the list.
        QCOMPARE(seen.value(0), Txt_Q(kt::Text_Checking));
        QVERIFY(w.Btn_Next->isEnabled());
        QCOMPARE(w.LPing->text(), Txt_Q(2312));

        // Another address: the answer for the last one goes.
        w.E_IP4->setText(QStringLiteral("206"));
        QVERIFY(w.LPing->text().isEmpty());
        // A silent device: red, and Next free again.
        Use_Device(w, {}, Echo_Status::No_Reply);
        w.Btn_PingClick();
        QCOMPARE(w.LPing->text(), Txt_Q(2313));
        QVERIFY(w.Btn_Next->isEnabled());
    }

    void checkAgainstLoopbackForReal() {
        TFBootTCP w;
        w.FormShow();
        // No scripted device is installed here: the window's own client and clock are used, so the
        // machine must be able to answer an echo on 127.0.0.1.
        Set_Boxes(w, "127", "0", "0", "1");
        w.Btn_PingClick();
        QCOMPARE(w.LPing->text(), QStringLiteral("Device Found!"));
        QVERIFY(w.Esegui_Ping);
        // A name is never looked up.
        Set_Boxes(w, "localhost", "", "", "");
        w.Btn_PingClick();
        QCOMPARE(w.LPing->text(), QStringLiteral("Error!!! Check the Ip Address"));
        QVERIFY(!w.Esegui_Ping);
    }

    void aSecondCheckCannotStartWhileOneRuns() {
        TFBootTCP w;
        Recording_Messages messages;
        w.FormShow();
        Scripted_Device* device = Use_Device(w, {}, Echo_Status::Reply);
        device->during = [&] {
            // Only the first echo clicks, so the callback does not start over if a nested check
            // were let through. Such a check would show as more than two calls.
            if (*device->calls == 1) {
                w.Btn_PingClick();
                w.Btn_NextClick();
            }
        };
        w.Btn_PingClick();
        QCOMPARE(*device->calls, 2); // the two attempts of one check, nothing nested
        QVERIFY(w.Esegui_Ping);
        QCOMPARE(w.Page(), 1);
        // Next pressed during a check is ignored without a word; it must not report a missing
        // device while the answer is still awaited.
        QVERIFY(messages.Messages.empty());
    }

    void closingStopsARunningCheck() {
        TFBootTCP w;
        w.FormShow();
        Scripted_Device* device = Use_Device(w, {}, Echo_Status::No_Reply);
        // Cancel is clicked from inside the second echo, while Btn_PingClick is still on the
        // stack. The check has to end after that echo: a third call would show that it went on.
        device->during = [&] {
            if (*device->calls == 2) {
                w.Btn_Cancel->click();
            }
        };
        w.Btn_PingClick();
        QCOMPARE(*device->calls, 2);
        QVERIFY(!w.Check_Running());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void nextNeedsASuccessfulCheck() {
        TFBootTCP w;
        Recording_Messages messages;
        w.FormShow();
        // Without a check the window reports the error, stays on page 1 and leaves the stored
        // address alone.
        w.Btn_NextClick();
        QCOMPARE(messages.Errors(), QStringList{QStringLiteral("Device not found in network")});
        QCOMPARE(w.Page(), 1);
        QCOMPARE(kt::App().Last_IP_Address, std::string(kt::Default_IP_Address));

        Use_Device(w, {}, Echo_Status::Reply);
        w.Btn_PingClick();
        Set_Boxes(w, " 10", "0", "0", "7"); // edited after the check: still accepted
        w.Btn_NextClick();
        QCOMPARE(w.Page(), 2);
        // The address is stored as typed, with the blank before 10; FormShow is what drops blanks
        // when it fills the boxes again.
        QCOMPARE(kt::App().Last_IP_Address, std::string(" 10.0.0.7"));
        // The window is never shown in this test, so isVisible would be false throughout.
        // isVisibleTo tells whether the widget would appear if the window did.
        QVERIFY(w.Btn_Update->isVisibleTo(&w));
        QVERIFY(w.CB_Read_Conf->isVisibleTo(&w));
        QVERIFY(!w.Btn_Next->isVisibleTo(&w));
        QVERIFY(!w.E_IP1->isVisibleTo(&w));

        // Each showing starts again on page 1 without a check; the ticks stay.
        w.CB_Read_Firm->setChecked(false);
        QVERIFY(w.FormShow());
        QCOMPARE(w.Page(), 1);
        QVERIFY(!w.Esegui_Ping);
        QVERIFY(w.LPing->text().isEmpty());
        QVERIFY(!w.CB_Read_Firm->isChecked());
        QVERIFY(w.CB_Conf->isChecked());
    }

    void updateStartsTheUpdaterWithTheCommandLine() {
        TFBootTCP w;
        Recording_Messages messages;
        w.FormShow();
        To_Page_2(w);
        w.Bank_Type_Update = 1;
        // This box gives the NO after FW in the expected command line; the three that stay ticked
        // give FW, PW and PR. The 1 before the paths is the bank type set above.
        w.CB_Read_Firm->setChecked(false);

        std::filesystem::path program;
        std::string parameters;
        bool busy_while_waiting = false;
        // Starts as the opposite of what is expected, so the check below also fails if the
        // launcher was never called.
        bool hidden = true;
        std::chrono::milliseconds limit{};
        // Stands in for starting the program and runs inside Btn_UpdateClick. It notes the button,
        // the busy state and the cursor here because all of them are back to normal when the click
        // returns.
        w.Set_Launcher([&](const std::filesystem::path& p, std::string_view text, bool hide,
                           const kt::Wait_Options& options) {
            program = p;
            parameters = text;
            busy_while_waiting = !w.Btn_Update->isEnabled() && kt::ui::In_Busy_Wait() &&
                                 QApplication::overrideCursor() != nullptr &&
                                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // Called as a real wait would call it, so the window's callback is exercised while the
            // update is under way.
            options.While_Waiting();
            hidden = hide;
            limit = options.Limit;
            kt::Launch_Result r;
            // Started, ended and exit code 0 together mean success, for which no message may
            // appear.
            r.Started = r.Ended = true;
            r.Exit_Code = 0;
            return r;
        });
        w.Btn_UpdateClick();

        const std::filesystem::path app = kt::App().App_Dir;
        QCOMPARE(program.filename().string(), std::string("TCP_30418_Update"));
        // Both paths stand in quotes, since the blank in "Plant 1" would otherwise split the last
        // parameter in two.
        QCOMPARE(parameters, "192.168.2.205 2007 FW NO PW PR 1 \"" +
                                 (app / "MASTER" / "sim30418.sim").string() + "\" \"" +
                                 (app / "PROJECTS" / "Plant 1" / "bin").string() + "\"");
        QVERIFY(busy_while_waiting);
        QVERIFY(!hidden);
        QVERIFY(limit == kt::Updater_Wait_Limit);
        QVERIFY(w.Btn_Update->isEnabled());
        QCOMPARE(w.Btn_Update->text(), Txt_Q(2311));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(messages.Messages.empty());
        QCOMPARE(w.Page(), 2);
    }

    void executeChecksTheAddressAndTheImagesAgainAndStartsNothingOtherwise() {
        TFBootTCP w;
        Recording_Messages messages;
        w.FormShow();
        To_Page_2(w);
        int launches = 0;
        w.Set_Launcher([&](const std::filesystem::path&, std::string_view, bool,
                           const kt::Wait_Options&) {
            ++launches;
            kt::Launch_Result r;
            r.Started = r.Ended = true;
            return r;
        });
        // Edited after the good check: not a literal address any more.
        const char* boxes4[] = {"1 2007 NO NO NO PR 0 fw \"x", "205 ", "2050", "x"};
        for (const char* box4 : boxes4) {
            messages.Clear();
            w.E_IP4->setText(QString::fromUtf8(box4));
            w.Btn_UpdateClick();
            QCOMPARE(messages.Errors(), QStringList{Txt_Q(2314)});
        }
        QCOMPARE(launches, 0);

        // A good address, but a bank 2 of another build beside bank 1.
        w.E_IP4->setText(QStringLiteral("205"));
        const std::filesystem::path bank2 = kt::Bank2_Path(kt::App().Project_Dir);
        {
            QFile f(QString::fromStdString(bank2.string()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(48, '\0'));
        }
        messages.Clear();
        w.Btn_UpdateClick();
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(messages.Errors()[0].startsWith(Txt_Q(kt::Text_Pair_Unusable)));
        QCOMPARE(launches, 0);
        // The firmware alone does not need the images.
        w.CB_Conf->setChecked(false);
        w.CB_Read_Conf->setChecked(false);
        messages.Clear();
        w.Btn_UpdateClick();
        QCOMPARE(launches, 1);
        QVERIFY(messages.Errors().empty());

        // The project folder is shared by the tests, so a matching pair is built again for those
        // that follow.
        const kt::Compile_Result again = kt::Compile_Project(kt::App().Project_Dir);
        QVERIFY2(again.ok, again.error.c_str());
    }

    void aMissingFirmwareImageStartsNothing() {
        TFBootTCP w;
        Recording_Messages messages;
        w.FormShow();
        To_Page_2(w);
        const std::filesystem::path image = kt::Firmware_Image_Path(kt::App().Master_Dir);
        const std::filesystem::path kept = image.string() + ".away";
        // Moved away rather than deleted, so that it can be put back at the end for the other
        // tests.
        std::filesystem::rename(image, kept);
        int launches = 0;
        w.Set_Launcher([&](const std::filesystem::path&, std::string_view, bool,
                           const kt::Wait_Options& options) {
            ++launches;
            // On failure QVERIFY leaves with a plain return, which a function that returns a
            // Launch_Result cannot do. The small lambda around it returns nothing, so the macro
            // compiles.
            [&] { QVERIFY(options.Capture_Error_Output); }();
            kt::Launch_Result r;
            r.Started = r.Ended = true;
            r.Exit_Code = 1;
            // The line end is dropped in the message: the expected text stops at "no answer".
            r.Error_Output = "PW: FAILED, no answer\n";
            return r;
        });
        w.Btn_UpdateClick(); // all four ticked: the firmware is needed
        QCOMPARE(launches, 0);
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(messages.Errors()[0].contains(QStringLiteral("\"sim30418.sim\"")));
        QVERIFY(messages.Errors()[0].contains(kt::ui::From_Path(kt::App().Master_Dir)));

        // Configuration only: the updater starts, and its failure is explained.
        w.CB_Firmware->setChecked(false);
        w.CB_Read_Firm->setChecked(false);
        messages.Clear();
        w.Btn_UpdateClick();
        QCOMPARE(launches, 1);
        // What it means first, with the address asked; the updater's words below.
        QCOMPARE(messages.Errors().size(), 1);
        const QString address = QStringList{w.E_IP1->text(), w.E_IP2->text(), w.E_IP3->text(),
                                            w.E_IP4->text()}
                                    .join('.');
        // Exit code 1 with "no answer" in the output picks this text. Its places are filled with
        // the address from the boxes and with 2007, as in the command line.
        const QString lead =
            Txt_Q(kt::Text_Updater_No_Answer).replace("%1", address).replace("%2", "2007");
        QVERIFY2(messages.Errors()[0].startsWith(lead + "\n\n"), qPrintable(messages.Errors()[0]));
        // The details close the message: their heading, then text 2317 with the exit code 1, then
        // the updater's own line.
        QVERIFY2(messages.Errors()[0].endsWith(Txt_Q(kt::Text_Updater_Details) + "\n" +
                                               Txt_Q(2317) + "1\nPW: FAILED, no answer"),
                 qPrintable(messages.Errors()[0]));
        std::filesystem::rename(kept, image);
        w.CB_Firmware->setChecked(true);
        w.CB_Read_Firm->setChecked(true);
    }

    void updaterThatCannotStartOrHangsIsReported() {
        TFBootTCP w;
        Recording_Messages messages;
        w.FormShow();
        To_Page_2(w);

        // No updater in App_Dir nor beside this test program.
        w.Btn_UpdateClick();
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(
            messages.Errors()[0].startsWith(QStringLiteral("The updater could not be started: ")));

        // An updater that never ends: control comes back after the limit.
        const QString updater = app_dir_.filePath(QStringLiteral("TCP_30418_Update"));
        QFile f(updater);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // exec replaces the shell by sleep, so the process id stays the same and the kill below
        // reaches the sleeping program itself.
        f.write("#!/bin/sh\nexec sleep 30\n");
        // Closed before it is started, because Linux refuses to execute a file that is still open
        // for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        pid_t pid = -1;
        // Starts the program for real and only keeps its process id, which the window does not
        // hand out.
        w.Set_Launcher([&](const std::filesystem::path& p, std::string_view text, bool hide,
                           const kt::Wait_Options& options) {
            const kt::Launch_Result r = kt::Start_Program(p, text, hide, options);
            pid = r.Pid;
            return r;
        });
        // Far below the 30 seconds of the script, so it is the limit that ends the wait.
        w.Set_Wait_Limit(std::chrono::milliseconds(200));
        messages.Clear();
        w.Btn_UpdateClick();
        // Reaching the limit is reported as information, not as an error: the updater was started
        // and may still be working.
        QCOMPARE(messages.Texts(kt::ui::Message_Kind::Information).size(), 1);
        QVERIFY(pid > 0);
        // The program is still running after the limit. The test ends it and waits for it, so that
        // neither a process nor its exit entry stays behind.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Left in the folder, it would be found by a later update that expects no updater there.
        QFile::remove(updater);
    }
};

QTEST_MAIN(TFBootTCP_Test)
#include "tf_boot_tcp_test.moc"

// Every window of the program, in a language whose texts are 40 % longer than
// the English ones and in German: no label, button, check box, radio button or
// group box title may cut its text. A picture of the main window in the longer
// language is saved in the build's test-output folder; with KT_SCREENSHOT_DIR
// set, a picture of every window in every language goes there.

#include <filesystem>
#include <fstream>

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "bacnet_access/tf_import_ede_file.h"
#include "bacnet_access/tf_read_from_device.h"
#include "common/base_dialog.h"
#include "common/recording_messages.h"
#include "device_update/tf_boot_tcp.h"
#include "long_language.h"
#include "options/soft_options.h"
#include "shell/app_state.h"
#include "shell/example_configuration.h"
#include "shell/main_window.h"
#include "shell/window_list.h"
#include "text_fit_check.h"
#include "texts/text_table.h"

using namespace kt::ui;
namespace fs = std::filesystem;

namespace {

/// A configuration name longer than the status line.
const char* const Long_Name = "Riverside_Office_Building_North_Wing_Floor_12_Plant_Room_B";

/// With KT_SCREENSHOT_DIR set, every window looked at is saved there too.
void Keep_Picture(QWidget* w, const QString& language, const QString& window) {
    // An unset variable reads as an empty string, so an ordinary run saves nothing here. The
    // folder has to exist beforehand, because saving a picture does not create it.
    const QString folder = qEnvironmentVariable("KT_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        // Blanks are replaced in the finished file name but not in the folder: language "English"
        // and window "main-window" give texts-fit-English-main-window.png.
        w->grab().save(QDir(folder).filePath(
            QStringLiteral("texts-fit-%1-%2.png").arg(language, window).replace(' ', '-')));
    }
}

// Each problem becomes one line that starts with its own line break, so the results of several
// windows can simply be appended. An empty list gives an empty string, and the test below relies
// on that: its collected text stays empty as long as no window reports anything.
QString Lines(const QString& window, const QStringList& problems) {
    QString out;
    for (const QString& p : problems) {
        out += QStringLiteral("\n  %1: %2").arg(window, p);
    }
    return out;
}

} // namespace

// The first slot tries the check itself on a window with known faults, the second applies it to
// the real windows. Qt Test runs the second once per row of the function with the same name plus
// "_data".
class Texts_Fit_Test : public QObject {
    Q_OBJECT

private slots:
    // Without this test an empty result from the real windows could also mean that the check sees
    // nothing. It places texts that are cut, covered or whole and expects exactly the bad ones to
    // be named.
    void the_check_finds_cut_and_covered_texts() {
        QWidget window;
        window.resize(300, 300);
        // The widgets are children of the window, which deletes them, and are placed by hand: a
        // layout would give them the room they need and nothing would be cut.
        auto label = [&](const char* name, const QString& text, QRect place) {
            auto* l = new QLabel(text, &window);
            l->setObjectName(QLatin1String(name));
            l->setGeometry(place);
            return l;
        };
        const QString words = QStringLiteral("Several words that need some room");
        // The widths below derive from the text measured in the window's own font, so half of it
        // is too narrow and four pixels more is enough whatever font the machine uses.
        const int one_line = QFontMetrics(window.font()).horizontalAdvance(words);
        label("Narrow", words, QRect(0, 0, one_line / 2, 20));
        label("Wide", words, QRect(0, 30, one_line + 4, 20));
        // Too narrow for one line, but word wrap and the height of 60 let the text continue on
        // further lines, so this label must not be reported.
        label("Wrapped", words, QRect(0, 60, one_line / 2 + 10, 60))->setWordWrap(true);
        label("Covered", words, QRect(0, 130, one_line + 4, 20));
        // Created after the label "Covered" and therefore stacked above it. It spans 10 to 70
        // across and 128 to 152 down, the label starts at 0 and spans 130 to 150 down, so it hides
        // part of the words.
        auto* over = new QPushButton(QStringLiteral("OK"), &window);
        over->setObjectName(QStringLiteral("Over"));
        over->setGeometry(10, 128, 60, 24);
        auto* cramped = new QPushButton(words, &window);
        cramped->setObjectName(QStringLiteral("Cramped"));
        cramped->setGeometry(0, 160, one_line / 2, 28);
        // Group titles carry a blank on each side; the one at the end draws
        // nothing and the style gives it no room.
        auto group = [&](const char* name, const QString& title, int top, int width) {
            auto* g = new QGroupBox(title, &window);
            g->setObjectName(QLatin1String(name));
            g->setGeometry(0, top, width, 40);
        };
        group("Boxed", QStringLiteral(" %1 ").arg(words), 200, one_line / 2);
        group("Titled", QStringLiteral(" Ethernet Update "), 250, 290);
        // The check needs the window on screen, since children count as visible only once their
        // parent is shown.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList found = kt::test::Clipped_Texts(&window);
        QStringList names;
        for (const QString& line : found) {
            // A reported line starts with the object name followed by a blank, so the object names
            // set above must not contain blanks themselves.
            names << line.section(QLatin1Char(' '), 0, 0);
        }
        // Sorting makes the comparison independent of the order in which the check visits the
        // widgets. A widget reported twice would still fail it, as the list keeps duplicates.
        names.sort();
        // The button and the label under it are both named; the wide and the
        // wrapped labels and the wide group hold their text.
        QCOMPARE(names, (QStringList{"Boxed", "Covered", "Cramped", "Narrow", "Over"}));
        // The report must also give the width the text needs, in pixels. Taking the first match is
        // possible because QCOMPARE leaves the function when "Narrow" is not in the list.
        QVERIFY2(found.filter("Narrow").first().contains(QString::number(one_line)),
                 qPrintable(found.join('\n')));
    }

    void every_window_holds_its_texts_data() {
        // The column names and types must match the QFETCH calls in the test.
        QTest::addColumn<QString>("language");
        // Chosen in the settings before the start, or in the options after it
        // (every window built before the change, then re-texted).
        QTest::addColumn<bool>("changed");
        // English has no "changed to" row because it is the language those rows start from.
        QTest::newRow("English") << QStringLiteral("English") << false;
        QTest::newRow("40 % longer") << QStringLiteral("Longer") << false;
        QTest::newRow("40 % longer, changed to") << QStringLiteral("Longer") << true;
        QTest::newRow("German") << QStringLiteral("Deutsch") << false;
        QTest::newRow("German, changed to") << QStringLiteral("Deutsch") << true;
    }

    // Builds a complete program folder in a temporary directory, starts the main window on it and
    // walks through its windows and their states. Cut texts are collected in one string and judged
    // only at the end, so a single run lists them all instead of stopping at the first.
    void every_window_holds_its_texts() {
        QFETCH(QString, language);
        QFETCH(bool, changed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const fs::path app = dir.path().toStdString();
        fs::create_directories(app / "LANGUAGE");
        QVERIFY(kt::test::Write_Long_Language(app / "LANGUAGE" / "Longer.lng"));
        fs::copy_file(fs::path(KT_LANGUAGE_DATA_DIR) / "Deutsch.lng",
                      app / "LANGUAGE" / "Deutsch.lng");
        QVERIFY(Install_Example_Configuration(
            QStringLiteral(KT_EXAMPLES_DIR) + "/" + Example_Configuration_Name, app / "PROJECTS"));
        // The folder gets the same long name that is written as the last project below, so that
        // the main window has to show it.
        fs::rename(app / "PROJECTS" / Example_Configuration_Name, app / "PROJECTS" / Long_Name);
        // The stream is a temporary object, so the file is closed and complete at the end of this
        // statement, before the main window is created. In the "changed to" rows it names English,
        // and the switch follows later.
        std::ofstream(app / "Trelvan.xml")
            << "<Conf_Settings><lastproj><projectname>" << Long_Name
            << "</projectname></lastproj><lastlang><language>"
            << (changed ? std::string("English") : language.toStdString())
            << "</language></lastlang></Conf_Settings>";
        qputenv(kt::App_Dir_Env_Var, dir.path().toUtf8());

        Recording_Messages messages;
        QString problems;
        {
            // The inner block destroys the main window before the environment variable is removed
            // and the temporary folder deleted.
            TFTrelvaneFirmWare w;
            if (changed) {
                // Asks for each window once while the language is still English, so that the
                // change has existing windows to re-text.
                for (int k = 0; k < Window_Kind_Count; ++k) {
                    w.Windows.Window(static_cast<Window_Kind>(k));
                }
                // The name comes first because the loading uses it, and the windows are re-texted
                // last, when the new texts are in place.
                kt::App().Language_Name = language.toStdString();
                kt::Load_Language(kt::App().Language_Dirs(), kt::App().Language_Name);
                w.Change_Language();
            }
            // In the rows without a change this shows that the language was taken from the
            // settings file. Otherwise a row could pass with the wrong texts.
            QCOMPARE(QString::fromStdString(kt::App().Language_Name), language);
            QVERIFY(kt::App().Configuration_Active());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            problems += Lines("main window", kt::test::Clipped_Texts(&w));
            // The "changed to" rows use the same language name, so their pictures would overwrite
            // those of the plain rows.
            if (!changed) {
                Keep_Picture(&w, language, "main-window");
            }
            if (language == QLatin1String("Longer") && !changed) {
                const QString folder = QStringLiteral(KT_TEST_OUTPUT_DIR);
                QVERIFY(QDir().mkpath(folder));
                const QString picture = folder + "/main-window-longer-texts.png";
                QVERIFY2(w.grab().save(picture), qPrintable(picture));
                qInfo("main window in the longer language: %s", qPrintable(picture));
            }
            // A newer version announced: the link beside the software code.
            w.Check_Version = [] { return true; };
            // The timer's handler is called directly, with a fixed answer in place of the real
            // version check, so the test neither waits nor depends on which version is published.
            w.Timer_UpdateTimer();
            QVERIFY(w.LL_Update->isVisibleTo(&w));
            problems += Lines("main window, new version", kt::test::Clipped_Texts(&w));
            if (!changed) {
                Keep_Picture(&w, language, "main-window-new-version");
            }
            w.Check_Version = [] { return false; };
            w.Timer_UpdateTimer();
            // Without an active configuration the status line says how to start.
            const fs::path active = kt::App().Project_Dir;
            // The path is kept and put back afterwards, because the import window below builds its
            // file name from it. Set_Lang follows both changes to write the texts anew.
            kt::App().Project_Dir.clear();
            w.Set_Lang();
            problems += Lines("main window, nothing open", kt::test::Clipped_Texts(&w));
            kt::App().Project_Dir = active;
            w.Set_Lang();

            for (int k = 0; k < Window_Kind_Count; ++k) {
                const auto kind = static_cast<Window_Kind>(k);
                QDialog* d = w.Windows.Window(kind);
                if (!d) {
                    continue;
                }
                // The file has to be set before FormShow is called below.
                if (auto* import = qobject_cast<TFImportEDEFile*>(d)) {
                    import->EDE_File = QString::fromStdString(
                        (kt::App().Project_Dir / "Riverside_Office_EDE.csv").string());
                }
                auto* base = qobject_cast<TF_Base_Dialog*>(d);
                // A dialog that refuses to open is recorded as a problem, since its texts were not
                // checked, and the loop goes on with the remaining windows.
                if (base && !base->FormShow()) {
                    problems += QStringLiteral("\n  %1: did not open").arg(Window_Kind_Name(kind));
                    continue;
                }
                // Shown with show() and not exec(), which would block the test in the dialog's own
                // event loop.
                d->show();
                QVERIFY(QTest::qWaitForWindowExposed(d));
                problems += Lines(Window_Kind_Name(kind), kt::test::Clipped_Texts(d));
                if (!changed) {
                    Keep_Picture(d, language, Window_Kind_Name(kind));
                }
                if (auto* import = qobject_cast<TFImportEDEFile*>(d)) {
                    TFRead_From_Device* reader = import->Reader();
                    reader->show();
                    QVERIFY(QTest::qWaitForWindowExposed(reader));
                    problems += Lines("TFRead_From_Device", kt::test::Clipped_Texts(reader));
                    if (!changed) {
                        Keep_Picture(reader, language, "TFRead_From_Device");
                    }
                    reader->hide();
                }
                if (auto* boot = qobject_cast<TFBootTCP*>(d)) {
                    // The check's answers (a name is refused without a lookup;
                    // only the loopback address is asked), then the second page.
                    for (const char* address : {"localhost", "127.0.0.1"}) {
                        const QStringList parts = QString::fromLatin1(address).split('.');
                        QLineEdit* boxes[] = {boot->E_IP1, boot->E_IP2, boot->E_IP3,
                                              boot->E_IP4};
                        for (int i = 0; i < 4; ++i) {
                            boxes[i]->setText(i < parts.size() ? parts[i] : QString());
                        }
                        boot->Btn_PingClick();
                        problems += Lines(QStringLiteral("TFBootTCP, check of %1").arg(address),
                                          kt::test::Clipped_Texts(boot));
                    }
                    // The boxes still hold the loopback address, the last one of the loop, when
                    // the page is changed.
                    boot->Btn_NextClick();
                    QVERIFY(boot->CB_Firmware->isVisibleTo(boot));
                    problems += Lines("TFBootTCP, second page", kt::test::Clipped_Texts(boot));
                    if (!changed) {
                        Keep_Picture(boot, language, "TFBootTCP-second-page");
                    }
                }
                if (auto* options = qobject_cast<TFSoftOptions*>(d)) {
                    // The answers of "Check Available Update".
                    for (const bool newer : {true, false}) {
                        // The answer is captured by value because the dialog keeps the function
                        // after this pass of the loop has ended.
                        options->Check_Version = [newer] { return newer; };
                        options->Btn_Check_UpdateClick();
                        problems += Lines(newer ? "TFSoftOptions, new version"
                                                : "TFSoftOptions, no new version",
                                          kt::test::Clipped_Texts(options));
                    }
                }
                d->hide();
            }
        }
        qunsetenv(kt::App_Dir_Env_Var);
        // The whole list goes to the log (a failure message is cut short).
        if (!problems.isEmpty()) {
            qWarning("texts cut:%s", qPrintable(problems));
        }
        QVERIFY2(problems.isEmpty(), "texts cut, see the list above");
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(Texts_Fit_Test)
#include "texts_fit_test.moc"

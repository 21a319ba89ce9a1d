// Every window on the screen the test runs on (ctest runs it on a laptop screen
// of 1366 x 768 and on a full HD screen at scale 2, logical 960 x 540), in
// English and in German: the window lies wholly on the screen's free area, its
// OK button (or every button of its bottom panel) in sight, and its Tab chain
// stops only at controls that can be seen and reaches every one of them; no
// text is cut, a column caption neither (with a cell of each column current).

#include <filesystem>
#include <fstream>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include "bacnet_access/tf_bacnet_access.h"
#include "bacnet_access/tf_check_devices.h"
#include "bacnet_access/tf_import_ede_file.h"
#include "bacnet_access/tf_read_from_device.h"
#include "comm_settings/tf_par_gen.h"
#include "common/base_dialog.h"
#include "common/recording_messages.h"
#include "shell/app_state.h"
#include "shell/example_configuration.h"
#include "shell/main_window.h"
#include "shell/window_list.h"
#include "text_fit_check.h"
#include "texts/text_table.h"

using namespace kt::ui;
namespace fs = std::filesystem;

namespace {

/// The part of `w` that can be seen or scrolled into view, in `window`'s
/// coordinates as if nothing were scrolled; empty when none.
QRect Reachable_Rect(const QWidget* w, const QWidget* window) {
    QRect r(QPoint(0, 0), w->size());
    for (const QWidget* p = w; p != window; p = p->parentWidget()) {
        const QWidget* parent = p->parentWidget();
        if (parent == nullptr) {
            return QRect();
        }
        r.translate(p->pos());
        auto* area = qobject_cast<const QScrollArea*>(parent->parentWidget());
        if (area != nullptr && area->widget() == p) {
            return r; // scrolled content: scrolling brings all of it into view
        }
        r &= parent->rect();
    }
    return r;
}

/// A control the user works with by keyboard: a button, a box, a list, a grid
/// or a tab bar; not the parts of another control.
bool Is_Control(const QWidget* w, const QWidget* window) {
    const bool kind = qobject_cast<const QAbstractButton*>(w) ||
                      qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                      qobject_cast<const QAbstractItemView*>(w) ||
                      qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w);
    if (!kind) {
        return false;
    }
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != window;
         p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QTabBar*>(p)) {
            return false;
        }
    }
    return true;
}

/// The stops of Tab from the first control around to it again, as Qt walks
/// them (focus chain, Tab policy, shown and enabled).
QList<QWidget*> Tab_Stops(QWidget* window) {
    QList<QWidget*> stops;
    QWidget* w = window;
    for (int guard = 0; guard < 2000; ++guard) {
        w = w->nextInFocusChain();
        if (w == window) {
            break;
        }
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() &&
            w->window() == window && !w->focusProxy()) {
            if (stops.contains(w)) {
                break;
            }
            stops << w;
        }
    }
    return stops;
}

QString Name(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

/// What is wrong with `window` on its screen, one line each; `texts`: cut texts
/// too.
QStringList Problems(QWidget* window, const QString& name, bool texts = true) {
    QStringList out;
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (!area.contains(frame)) {
        out << QStringLiteral("%1: window %2,%3 %4x%5 is not within the screen's %6x%7")
                   .arg(name)
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height())
                   .arg(area.width())
                   .arg(area.height());
    }
    QList<QPushButton*> oks;
    if (auto* ok = window->findChild<QPushButton*>(QStringLiteral("Btn_OK"))) {
        oks << ok;
    } else if (auto* panel = window->findChild<QWidget*>(QStringLiteral("P_Button"))) {
        oks = panel->findChildren<QPushButton*>();
    }
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    for (QPushButton* b : oks) {
        const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (b->isVisibleTo(window) && (!area.contains(at) || !inside.contains(at))) {
            out << QStringLiteral("%1: %2 lies outside the screen or the window").arg(name, Name(b));
        }
    }
    for (const QString& cut : texts ? kt::test::Clipped_Texts(window) : QStringList()) {
        out << QStringLiteral("%1: %2").arg(name, cut);
    }
    const QList<QWidget*> stops = Tab_Stops(window);
    for (QWidget* w : stops) {
        if (w->width() == 0 || w->height() == 0 || Reachable_Rect(w, window).isEmpty()) {
            out << QStringLiteral("%1: Tab stops at %2, which cannot be seen").arg(name, Name(w));
        }
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() == window && Is_Control(w, window) && w->isVisibleTo(window) &&
            w->isEnabled() && !Reachable_Rect(w, window).isEmpty() && !stops.contains(w) &&
            !qobject_cast<QScrollBar*>(w)) {
            out << QStringLiteral("%1: Tab never reaches %2").arg(name, Name(w));
        }
    }
    return out;
}

} // namespace

class Screen_Fit_Test : public QObject {
    Q_OBJECT

private slots:
    void every_window_fits_the_screen_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("English");
        QTest::newRow("German") << QStringLiteral("Deutsch");
    }

    void every_window_fits_the_screen() {
        QFETCH(QString, language);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        qInfo("screen's free area %dx%d at scale %s", area.width(), area.height(),
              qgetenv("QT_SCALE_FACTOR").constData());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const fs::path app = dir.path().toStdString();
        fs::create_directories(app / "LANGUAGE");
        fs::copy_file(fs::path(KT_LANGUAGE_DATA_DIR) / "Deutsch.lng",
                      app / "LANGUAGE" / "Deutsch.lng");
        QVERIFY(Install_Example_Configuration(
            QStringLiteral(KT_EXAMPLES_DIR) + "/" + Example_Configuration_Name, app / "PROJECTS"));
        std::ofstream(app / "Trelvan.xml")
            << "<Conf_Settings><lastproj><projectname>" << Example_Configuration_Name
            << "</projectname></lastproj><lastlang><language>" << language.toStdString()
            << "</language></lastlang></Conf_Settings>";
        qputenv(kt::App_Dir_Env_Var, dir.path().toUtf8());

        Recording_Messages messages;
        QStringList problems;
        {
            TFTrelvaneFirmWare w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            problems << Problems(&w, QStringLiteral("main window"));
            // The start leaves the focus on a step the user sees.
            QVERIFY(w.focusWidget() != nullptr);
            QVERIFY2(w.focusWidget()->isVisible() &&
                         !Reachable_Rect(w.focusWidget(), &w).isEmpty(),
                     qPrintable(Name(w.focusWidget())));

            for (int k = 0; k < Window_Kind_Count; ++k) {
                const auto kind = static_cast<Window_Kind>(k);
                QDialog* d = w.Windows.Window(kind);
                if (d == nullptr) {
                    continue;
                }
                if (auto* import = qobject_cast<TFImportEDEFile*>(d)) {
                    import->EDE_File = QString::fromStdString(
                        (kt::App().Project_Dir / "Riverside_Office_EDE.csv").string());
                }
                auto* base = qobject_cast<TF_Base_Dialog*>(d);
                if (base != nullptr && !base->FormShow()) {
                    problems << QStringLiteral("%1: did not open").arg(Window_Kind_Name(kind));
                    continue;
                }
                if (base != nullptr) {
                    TF_Base_Dialog::Place_On_Screen(base, true);
                }
                d->show();
                QVERIFY(QTest::qWaitForWindowExposed(d));
                problems << Problems(d, QString::fromLatin1(Window_Kind_Name(kind)));
                if (auto* import = qobject_cast<TFImportEDEFile*>(d)) {
                    TFRead_From_Device* reader = import->Reader();
                    TF_Base_Dialog::Place_On_Screen(reader, true);
                    reader->show();
                    QVERIFY(QTest::qWaitForWindowExposed(reader));
                    problems << Problems(reader, QStringLiteral("TFRead_From_Device"));
                    reader->hide();
                }
                if (qobject_cast<TFBACnetAccess*>(d) != nullptr) {
                    // The device-check results, opened over the access window
                    // (no check started: nothing is sent).
                    TFCheck_Devices results(d);
                    TF_Base_Dialog::Place_On_Screen(&results, true);
                    results.show();
                    QVERIFY(QTest::qWaitForWindowExposed(&results));
                    problems << Problems(&results, QStringLiteral("TFCheck_Devices"));
                }
                if (auto* comm = qobject_cast<TFParGen*>(d)) {
                    // The other BACnet type, chosen while the window is open.
                    const int type = comm->CB_BACnet_Type->currentIndex();
                    comm->CB_BACnet_Type->setCurrentIndex(type == 1 ? 0 : 1);
                    problems << Problems(d, QStringLiteral("TFParGen, other type"));
                    comm->CB_BACnet_Type->setCurrentIndex(type);
                }
                d->hide();
            }
        }
        qunsetenv(kt::App_Dir_Env_Var);
        if (!problems.isEmpty()) {
            qWarning("%s", qPrintable(problems.join('\n')));
        }
        QVERIFY2(problems.isEmpty(), "windows off the screen or Tab stops unseen, see above");
    }
};

QTEST_MAIN(Screen_Fit_Test)
#include "screen_fit_test.moc"

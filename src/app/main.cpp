// The desktop program: the main window first (its creation runs the whole
// start-up), then the other windows in their order, then the event loop.

#include "common/messages.h"
#include "common/ui_text.h"
#include "options/about.h"
#include "shell/example_configuration.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QScreen>
#include <QTimer>

namespace {

// With KT30418_QUIT_AFTER_SHOW set, the program quits as soon as the main window
// has been painted once: the start-up benchmark measures a start as a user
// sees it, without a command-line argument (the program takes none).
class Quit_After_First_Paint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KT30418 Configurator"));
    QApplication::setWindowIcon(QIcon(kt::ui::Draw_Logo(64)));

    // A newcomer finds an example configuration on the first start.
    kt::ui::Install_Example_On_First_Start(QStringLiteral(":/examples"));

    kt::ui::TFTrelvaneFirmWare main_window;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        main_window.move(screen->availableGeometry().center() - main_window.rect().center());
    }
    if (qEnvironmentVariableIsSet("KT30418_QUIT_AFTER_SHOW")) {
        main_window.installEventFilter(new Quit_After_First_Paint(&main_window));
    }
    main_window.show();

    const kt::Settings_Read_Result& read = main_window.Settings_Read;
    if (read.Found && !read.Readable) {
        QTimer::singleShot(0, &main_window, [&main_window, error = read.Error] {
            kt::ui::Show_Error(&main_window,
                               QStringLiteral("The settings file could not be read; the "
                                              "defaults are used and the file will be kept "
                                              "aside at the next save.\n\n") +
                                   kt::ui::To_QString(error));
        });
    }
    return QApplication::exec();
}

// The reference for the start-up benchmark: a bare Qt Widgets program that shows
// one window of the main window's size and quits right after its first paint,
// under the same environment switch the configurator honours.

#include "common/quit_after_paint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(694, 396);
    window.setWindowTitle(QStringLiteral("bare window"));
    kt::ui::Quit_After_First_Paint::Install_If_Asked(&window);
    window.show();
    return QApplication::exec();
}

// The reference for the start-up benchmark: a bare Qt Widgets program that shows
// one window of the main window's size and quits right after its first paint,
// under the same environment switch the configurator honours.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class Quit_After_Paint : public QObject {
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
    QWidget window;
    window.resize(694, 396);
    window.setWindowTitle(QStringLiteral("bare window"));
    if (qEnvironmentVariableIsSet("KT30418_QUIT_AFTER_SHOW")) {
        window.installEventFilter(new Quit_After_Paint(&window));
    }
    window.show();
    return QApplication::exec();
}

// The reference windows of the start-up benchmark quit right after their first
// paint, under the same environment switch the configurator honours.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kt_bench {

class Quit_After_Paint : public QObject {
public:
    using QObject::QObject;

    /// Makes `window` quit the program after its first paint when
    /// KT30418_QUIT_AFTER_SHOW is set.
    static void Install_If_Asked(QWidget* window) {
        if (qEnvironmentVariableIsSet("KT30418_QUIT_AFTER_SHOW")) {
            window->installEventFilter(new Quit_After_Paint(window));
        }
    }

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

} // namespace kt_bench

#pragma once
// With KT30418_QUIT_AFTER_SHOW set, a program quits as soon as its window has
// been painted once: the start-up benchmark measures a start as a user sees it,
// without a command-line argument (the program takes none). The benchmark's
// reference windows use the same filter, header only, so they stay bare Qt.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kt::ui {

class Quit_After_First_Paint : public QObject {
public:
    using QObject::QObject;

    /// Makes `window` quit the program after its first paint when
    /// KT30418_QUIT_AFTER_SHOW is set.
    static void Install_If_Asked(QWidget* window) {
        if (qEnvironmentVariableIsSet("KT30418_QUIT_AFTER_SHOW")) {
            window->installEventFilter(new Quit_After_First_Paint(window));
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

} // namespace kt::ui

#include "common/application.h"

#include "common/messages.h"
#include "common/ui_text.h"

#include <new>

namespace kt::ui {

Configurator_Application::Configurator_Application(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool Configurator_Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        Report_Out_Of_Memory();
        return false;
    }
}

void Report_Out_Of_Memory() {
    // The box runs its own event loop: a second failure while it is open is not
    // shown again.
    static bool showing = false;
    if (showing) {
        return;
    }
    showing = true;
    Show_Error(QApplication::activeWindow(), Txt_Q(Text_Out_Of_Memory));
    showing = false;
}

} // namespace kt::ui

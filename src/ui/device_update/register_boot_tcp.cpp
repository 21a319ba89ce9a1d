// The update window in the main window's set of windows: the main window hands
// over the bank type of its last compile before showing it.

#include "device_update/tf_boot_tcp.h"
#include "shell/window_registry.h"

namespace {

kt::ui::Window_Entry Boot_TCP_Entry() {
    kt::ui::Window_Entry e;
    e.Create = [](QWidget* parent) -> QDialog* { return new kt::ui::TFBootTCP(parent); };
    e.Show = [](QDialog* d, const kt::ui::Show_Args& args) {
        auto* w = static_cast<kt::ui::TFBootTCP*>(d);
        w->Bank_Type_Update = args.Bank_Type;
        return w->Run();
    };
    return e;
}

} // namespace

KT_REGISTER_WINDOW_ENTRY(TFBootTCP, Boot_TCP_Entry())

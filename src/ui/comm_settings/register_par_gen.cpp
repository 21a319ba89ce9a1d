// The communication window in the main window's set: it edits ParGen.xml of the
// active configuration, named afresh at every showing.

#include "common/ui_text.h"
#include "shell/app_state.h"
#include "shell/window_registry.h"
#include "tf_par_gen.h"

namespace {

kt::ui::Window_Entry Par_Gen_Entry() {
    kt::ui::Window_Entry e;
    e.Create = [](QWidget* parent) -> QDialog* { return new kt::ui::TFParGen(parent); };
    e.Show = [](QDialog* d, const kt::ui::Show_Args&) {
        auto* w = static_cast<kt::ui::TFParGen*>(d);
        w->Set_File_ParGen(kt::ui::From_Path(kt::App().File_ParGen));
        return w->Run();
    };
    return e;
}

} // namespace

KT_REGISTER_WINDOW_ENTRY(TFParGen, Par_Gen_Entry())

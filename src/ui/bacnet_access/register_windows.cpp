// The two BACnet windows in the main window's set. The access window gets the
// project files of the active configuration at each showing and uses the import
// window created at start; the import window keeps the language it was created
// with, so a change of language leaves it alone.

#include "shell/app_state.h"
#include "shell/window_registry.h"
#include "tf_bacnet_access.h"
#include "tf_import_ede_file.h"

namespace {

kt::ui::Window_Entry Access_Entry() {
    kt::ui::Window_Entry e;
    e.Create = [](QWidget* parent) -> QDialog* { return new kt::ui::TFBACnetAccess(parent); };
    e.Show = [](QDialog* d, const kt::ui::Show_Args&) {
        auto* w = static_cast<kt::ui::TFBACnetAccess*>(d);
        w->Set_Files(kt::App().File_ParGen, kt::App().File_BACnet_Master_Access);
        if (auto* import = qobject_cast<kt::ui::TFImportEDEFile*>(
                kt::ui::Find_Window(kt::ui::Window_Kind::TFImportEDEFile))) {
            w->Set_Import_Window(import);
        }
        return w->Run();
    };
    return e;
}

kt::ui::Window_Entry Import_Entry() {
    kt::ui::Window_Entry e;
    e.Create = [](QWidget* parent) -> QDialog* { return new kt::ui::TFImportEDEFile(parent); };
    e.Set_Lang = [](QDialog*) {};
    return e;
}

} // namespace

KT_REGISTER_WINDOW_ENTRY(TFBACnetAccess, Access_Entry())
KT_REGISTER_WINDOW_ENTRY(TFImportEDEFile, Import_Entry())

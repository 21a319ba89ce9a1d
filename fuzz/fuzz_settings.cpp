// The settings reader (Trelvan.xml) over arbitrary files, then the start-up steps
// that use what it read.

#include "fuzz_support.h"
#include "shell/app_state.h"

using namespace kt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    App_State st;
    Set_Folders(st, fuzz::Work_Dir());
    fuzz::Put_File(Settings_File(st), fuzz::As_Text(data, size));
    const Settings_Read_Result r = Read_Settings(st);
    fuzz::Require(r.Found, "the file is found");
    fuzz::Require(r.Readable == !st.Settings_Keep_Aside, "an unreadable file is kept aside");
    Restore_Active_Configuration(st);
    Set_Files(st);
    (void)Settings_Xml(st);
    return 0;
}

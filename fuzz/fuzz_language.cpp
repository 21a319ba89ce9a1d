// The language-file loader over arbitrary files.

#include "fuzz_support.h"
#include "texts/text_table.h"

using namespace kt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::Work_Dir() / "Language.lng";
    fuzz::Put_File(file, fuzz::As_Text(data, size));
    static Text_Table defaults = [] {
        Text_Table t;
        t.Load_Default_Texts();
        return t;
    }();
    Text_Table table = defaults;
    std::string error;
    fuzz::Require(table.Load_Lang_File(file, &error), "a regular file of this size is read");
    // A pair of pilcrows ("STR5 = \u00B6\u00B6") stores an empty text: texts may be empty.
    fuzz::Require(table.Size() == Text_Count, "the table keeps its 2700 texts");
    return 0;
}

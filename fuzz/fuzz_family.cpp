// The table file reader of every model of the family over arbitrary files: the
// first byte picks the kind of file, the rest is the file. What is loaded is
// checked as the window's OK would and written back as text.

#include "family/family_files.h"
#include "fuzz_support.h"

#include <cstdlib>

using namespace kt;

// With KT_FUZZ_WRITE_SEEDS=DIR the harness writes one seed per kind of file (the
// file its writer makes of reset tables) into DIR and ends.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("KT_FUZZ_WRITE_SEEDS");
    if (dir == nullptr) {
        return 0;
    }
    const auto& kinds = family::File_Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const family::File& file = kinds[i].file();
        std::string seed(1, static_cast<char>(i));
        seed += family::File_Text(file, family::Reset_Data(file));
        fuzz::Put_File(std::filesystem::path(dir) / ("kind-" + std::to_string(i)), seed);
    }
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& kinds = family::File_Kinds();
    if (size == 0 || kinds.empty()) {
        return 0;
    }
    const family::File_Kind& kind = kinds[data[0] % kinds.size()];
    const family::File& file = kind.file();
    const std::filesystem::path path = fuzz::Work_Dir() / "family.xml";
    fuzz::Put_File(path, fuzz::As_Text(data + 1, size - 1));
    family::File_Data loaded;
    // The window's own loading where the kind has one, else the declaration's.
    const family::Load_Result r =
        kind.load ? kind.load(path, loaded) : family::Load_File(file, path, loaded);
    fuzz::Require(r.file_found, "the file is found");
    fuzz::Require(r.Complete() == r.message.empty(), "an incomplete load says why");
    if (r.status == family::Load_Result::Status::Refused) {
        return 0;
    }
    (void)kind.check(loaded);
    (void)family::File_Text(file, loaded);
    return 0;
}

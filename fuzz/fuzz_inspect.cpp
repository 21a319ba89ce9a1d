// inspect of arbitrary images: the input holds a bank1.bin and a bank2.bin,
// separated by fuzz::File_Separator. Each file is inspected alone (as text and as
// JSON), then the folder as a pair.

#include "command.h"
#include "fuzz_support.h"
#include "image_compiler/bank_pair.h"

#include <sstream>
#include <system_error>

using namespace kt;

namespace {

int Inspect(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::Run(args, out, err);
    fuzz::Require(status == 0 || !err.str().empty(), "a failure says why");
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = fuzz::Work_Dir() / "bin";
    static const bool made = [&] {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        return true;
    }();
    (void)made;
    const auto [bank1, bank2] = fuzz::Split_Two(fuzz::As_Text(data, size));
    fuzz::Put_File(dir / "bank1.bin", bank1);
    fuzz::Put_File(dir / "bank2.bin", bank2);
    for (const char* name : {"bank1.bin", "bank2.bin"}) {
        Inspect({"inspect", (dir / name).string()});
        Inspect({"inspect", "--json", (dir / name).string()});
    }
    const int status = Inspect({"inspect", dir.string()});
    fuzz::Require((status == 4) == !Check_Bank_Pair(dir).empty(),
                  "a folder is refused exactly when its pair does not match");
    return 0;
}

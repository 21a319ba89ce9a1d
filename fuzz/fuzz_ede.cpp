// The EDE reader over arbitrary files, and the append of what it read to the
// access tables of both BACnet types.

#include "bacnet_access/ede_import.h"
#include "fuzz_support.h"

using namespace kt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::Work_Dir() / "objects.csv";
    fuzz::Put_File(file, fuzz::As_Text(data, size));
    std::vector<TBACnet_Var> list;
    std::string error;
    if (!Load_EDE_File(file, list, error)) {
        // A refusal after some rows were read must not leave a partial list behind.
        fuzz::Require(!error.empty() && list.empty(), "a refusal says why and lists nothing");
        return 0;
    }
    // The first octet both picks the type and stays part of the file: a file starting with 'A'
    // (65) runs as type 1, one starting with 'B' (66) as type 0. Empty input takes type 0.
    const int type = size > 0 ? data[0] % 2 : 0;
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    const EDE_Append_Result r =
        Append_EDE_Objects(list, type == 0 ? "192.168.0.5" : "5", type, read, write);
    int wanted_read = 0;
    int wanted_write = 0;
    // An object marked for both read and write counts once in each total; one without import
    // counts in neither.
    for (const TBACnet_Var& v : list) {
        wanted_read += v.import && v.read;
        wanted_write += v.import && v.write;
    }
    // Each wanted object must be either added or left out, so one dropped silently breaks the sum.
    fuzz::Require(r.read_added + r.read_left_out == wanted_read, "every read object is counted");
    fuzz::Require(r.write_added + r.write_left_out == wanted_write,
                  "every write object is counted");
    fuzz::Require(r.read_added <= Access_Row_Count && r.write_added <= Access_Row_Count,
                  "nothing is written beyond the last row");
    return 0;
}

// The access tables loader (BACnet_Master_Access.xml) over arbitrary files, then
// the validation of what it loaded and the document it would save.

#include "bacnet_access/access_tables.h"
#include "bacnet_access/validation.h"
#include "fuzz_support.h"

#include <pugixml.hpp>

using namespace kt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::Work_Dir() / "BACnet_Master_Access.xml";
    fuzz::Put_File(file, fuzz::As_Text(data, size));
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    std::string error;
    if (!Load_Access_File(file, read, write, error)) {
        fuzz::Require(!error.empty(), "a refusal says why");
        return 0;
    }
    const int type = static_cast<int>(size % 3);
    for (const char separator : {'.', ','}) {
        const Access_Check c = Controllo_dati(read, write, type, separator);
        fuzz::Require(c.Passed() == c.message.empty(), "a fault comes with its message");
    }
    pugi::xml_document doc;
    Build_Access_Document(read, write, type, doc);
    return 0;
}

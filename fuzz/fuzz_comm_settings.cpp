// The communication settings reader (ParGen.xml) over arbitrary files, then the
// validation and the writing of what it read.

#include "comm_settings/par_gen.h"
#include "fuzz_support.h"

using namespace kt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::Work_Dir() / "ParGen.xml";
    fuzz::Put_File(file, fuzz::As_Text(data, size));
    std::string error;
    const std::optional<ParGen_Settings> settings = Read_ParGen(file, error);
    if (!settings) {
        fuzz::Require(!error.empty(), "a refusal says why");
        return 0;
    }
    (void)Controllo_Dati(*settings);
    (void)Controllo_Dati_Text(*settings);
    (void)ParGen_To_Xml(*settings);
    return 0;
}

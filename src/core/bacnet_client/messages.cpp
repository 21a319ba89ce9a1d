#include "bacnet_client/messages.h"

#include "common/convert.h"
#include "common/text.h"
#include "texts/text_table.h"

namespace kt::bacnet {

int Failure_Text_Index(Failure f) {
    switch (f) {
    case Failure::None: return 0;
    case Failure::Port_In_Use: return 2463;
    case Failure::Socket: return 2464;
    case Failure::No_Answer: return 2465;
    case Failure::Refused: return 2466;
    case Failure::Rejected: return 2467;
    case Failure::Aborted: return 2468;
    case Failure::Malformed: return 2469;
    case Failure::Cancelled: return 2470;
    }
    return 0;
}

std::string Failure_Text(const Client_Error& e) {
    const int index = Failure_Text_Index(e.failure);
    if (index == 0) {
        return {};
    }
    return Txt(index) + e.detail;
}

std::string Segmentation_Text(std::uint32_t segmentation) {
    return segmentation <= 3 ? Txt(2483 + static_cast<int>(segmentation))
                             : std::to_string(segmentation);
}

bool Parse_Device_Instance(std::string_view text, std::uint32_t& instance) {
    const auto v = Try_Str_To_Int(Trim_View(text));
    if (!v || *v < 0 || *v >= static_cast<int>(Max_Instance)) {
        return false;
    }
    instance = static_cast<std::uint32_t>(*v);
    return true;
}

} // namespace kt::bacnet

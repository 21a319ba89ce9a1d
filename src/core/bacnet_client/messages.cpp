/*
 * Turns the results of the BACnet client into text for the user, and a typed device instance into
 * a number. A failure is mapped to a text table number, its detail is appended, and the property
 * and object names built here are then filled into a template saying what was asked. Sentences
 * come from the text table by number, while the BACnet names of properties and object types are
 * written out in the code. The functions share no state and can be called in any order.
 */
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
    // Reached only by a value outside the listed failures; Failure_Text then returns an empty
    // string, as for None.
    return 0;
}

std::string Property_Text(std::uint32_t property, std::optional<std::uint32_t> index) {
    std::string s;
    switch (property) {
    case Prop_Description:
        s = "description";
        break;
    case Prop_Object_List:
        s = "object-list";
        break;
    case Prop_Object_Name:
        s = "object-name";
        break;
    case Prop_Priority_Array:
        s = "priority-array";
        break;
    default:
        s = "property " + std::to_string(property);
        break;
    }
    // Tests whether an index is present, not its value, so index 0 still prints, as in
    // "priority-array[0]".
    if (index) {
        s += "[" + std::to_string(*index) + "]";
    }
    return s;
}

std::string Object_Text(Object_Id object) {
    struct Name {
        int type;
        const char* name;
    };
    static constexpr Name names[] = {{0, "analog-input"},
                                     {1, "analog-output"},
                                     {2, "analog-value"},
                                     {3, "binary-input"},
                                     {4, "binary-output"},
                                     {5, "binary-value"},
                                     {8, "device"},
                                     {13, "multi-state-input"},
                                     {14, "multi-state-output"},
                                     {19, "multi-state-value"},
                                     {21, "life-safety-point"},
                                     {22, "life-safety-zone"},
                                     {23, "accumulator"},
                                     {45, "integer-value"},
                                     {46, "large-analog-value"},
                                     {48, "positive-integer-value"}};
    for (const Name& n : names) {
        if (n.type == object.type) {
            return std::string(n.name) + " " + std::to_string(object.instance);
        }
    }
    return "object type " + std::to_string(object.type) + " " + std::to_string(object.instance);
}

std::string Failure_Text(const Client_Error& e) {
    const int index = Failure_Text_Index(e.failure);
    if (index == 0) {
        return {};
    }
    std::string s = Txt(index) + e.detail;
    // The dereferences of address and object further down rely on this exit; a failure lacking
    // either ends after its detail.
    if (!e.address || !e.object) {
        return s;
    }
    std::string property = Property_Text(e.property, e.index);
    if (e.several_properties) {
        std::string more = Txt(Txt_More_Properties);
        Replace_Arg(more, "%1", property);
        property = more;
    }
    std::string asked = Txt(e.device_instance ? Txt_Asked_Of_Device : Txt_Asked);
    if (e.device_instance) {
        Replace_Arg(asked, "%1", std::to_string(*e.device_instance));
    }
    const char* const marks[] = {"%1", "%2", "%3", "%4", "%5", "%6"};
    // With a device instance, "%1" is already filled, so the property goes to "%2" and tries to
    // "%6"; without one they go to "%1" and "%5". The values must stay in the order in which the
    // two templates number their marks.
    std::size_t m = e.device_instance ? 1 : 0;
    for (const std::string& value : {property, Object_Text(*e.object), To_String(*e.address),
                                     std::to_string(e.timeout_ms), std::to_string(e.tries)}) {
        Replace_Arg(asked, marks[m++], value);
    }
    return s + asked;
}

std::string Summary_Text(const Object_List_Result& r) {
    std::string s = Txt(Txt_Objects_Read) + std::to_string(r.objects.size()) +
                    Txt(Txt_Other_Objects) + std::to_string(r.other_objects);
    if (r.missing_objects > 0) {
        s += Txt(Txt_Missing_Objects) + std::to_string(r.missing_objects);
    }
    if (r.lossy_texts > 0) {
        s += Txt(Txt_Lossy_Names) + std::to_string(r.lossy_texts);
    }
    if (r.property_problems > 0) {
        s += Txt(Txt_Property_Problems) + std::to_string(r.property_problems);
    }
    return s;
}

std::string Segmentation_Text(std::uint32_t segmentation) {
    // The four texts must stay consecutive in the table: 0 gives 2483 and 3 gives 2486. A larger
    // value from the device is shown as a plain number.
    return segmentation <= 3 ? Txt(2483 + static_cast<int>(segmentation))
                             : std::to_string(segmentation);
}

bool Parse_Device_Instance(std::string_view text, std::uint32_t& instance) {
    const auto v = Try_Str_To_Int(Trim_View(text));
    // The upper bound is exclusive, so 4194302 passes and 4194303 fails. On failure `instance`
    // keeps its old value.
    if (!v || *v < 0 || *v >= static_cast<int>(Max_Instance)) {
        return false;
    }
    instance = static_cast<std::uint32_t>(*v);
    return true;
}

} // namespace kt::bacnet

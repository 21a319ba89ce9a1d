/*
 * Converts the settings record to and from XML through one table that pairs element names with
 * member pointers. Read_ParGen starts from the defaults and overwrites the fields whose elements
 * it finds; ParGen_To_Xml walks the same table to write them, and Write_ParGen hands that text to
 * the atomic file writer. Since both directions use the table, a field added there is read and
 * written alike. Reading limits list indices to their lists but takes texts as they are.
 */
#include "par_gen.h"

#include "common/atomic_file.h"
#include "common/convert.h"
#include "common/xml.h"

#include <pugixml.hpp>

namespace kt {

namespace {

using S = ParGen_Settings;

// The three builders each fill one member pointer and leave the other two null; the kind tells
// users of the table which one may be dereferenced.
constexpr ParGen_Field Text_Field(const char* name, std::string S::*member) {
    return {name, ParGen_Kind::Text, 0, member, nullptr, nullptr};
}
constexpr ParGen_Field Index_Field(const char* name, int size, int S::*member) {
    return {name, ParGen_Kind::List_Index, size, nullptr, member, nullptr};
}
constexpr ParGen_Field Flag_Field(const char* name, bool S::*member) {
    return {name, ParGen_Kind::Flag, 0, nullptr, nullptr, member};
}

// Taken from the lists themselves, so that an item added to a list also widens the range
// Read_ParGen accepts.
constexpr int Types = static_cast<int>(BACnet_Type_Items.size());
constexpr int Bauds = static_cast<int>(Baud_Rate_Items.size());
constexpr int Parities = static_cast<int>(Parity_Items.size());
constexpr int Lines = static_cast<int>(Serial_Line_Items.size());

// The order here is the order of the elements in the file. With fewer rows than ParGen_Field_Count
// the rest would hold null names and null member pointers, which the loops below would then use.
constexpr std::array<ParGen_Field, ParGen_Field_Count> Fields{{
    Index_Field("BACnet_Master_Type", Types, &S::BACnet_Master_Type),
    Text_Field("BACnet_Master_IP1", &S::BACnet_Master_IP1),
    Text_Field("BACnet_Master_IP2", &S::BACnet_Master_IP2),
    Text_Field("BACnet_Master_IP3", &S::BACnet_Master_IP3),
    Text_Field("BACnet_Master_IP4", &S::BACnet_Master_IP4),
    Text_Field("BACnet_Master_SM1", &S::BACnet_Master_SM1),
    Text_Field("BACnet_Master_SM2", &S::BACnet_Master_SM2),
    Text_Field("BACnet_Master_SM3", &S::BACnet_Master_SM3),
    Text_Field("BACnet_Master_SM4", &S::BACnet_Master_SM4),
    Flag_Field("BACnet_Master_EN_GAT", &S::BACnet_Master_EN_GAT),
    Text_Field("BACnet_Master_GAT1", &S::BACnet_Master_GAT1),
    Text_Field("BACnet_Master_GAT2", &S::BACnet_Master_GAT2),
    Text_Field("BACnet_Master_GAT3", &S::BACnet_Master_GAT3),
    Text_Field("BACnet_Master_GAT4", &S::BACnet_Master_GAT4),
    Text_Field("BACnet_Master_Port", &S::BACnet_Master_Port),
    Text_Field("BACnet_Master_IP_Device_Name", &S::BACnet_Master_IP_Device_Name),
    Text_Field("BACnet_Master_Dev_Instance", &S::BACnet_Master_Dev_Instance),
    Text_Field("BACnet_Master_TimeOut_Polling", &S::BACnet_Master_TimeOut_Polling),
    Index_Field("BACnet_Master_Ser_Baud", Bauds, &S::BACnet_Master_Ser_Baud),
    Index_Field("BACnet_Master_Ser_Par", Parities, &S::BACnet_Master_Ser_Par),
    Text_Field("BACnet_Master_Ser_Device_Name", &S::BACnet_Master_Ser_Device_Name),
    Text_Field("BACnet_Master_Ser_MAC_Address", &S::BACnet_Master_Ser_MAC_Address),
    Text_Field("BACnet_Master_Ser_Max_Master", &S::BACnet_Master_Ser_Max_Master),
    Text_Field("BACnet_Master_Ser_Max_Info_Frames", &S::BACnet_Master_Ser_Max_Info_Frames),
    Text_Field("BACnet_Master_Ser_Dev_Instance", &S::BACnet_Master_Ser_Dev_Instance),
    Index_Field("Modbus_Slave_Serial", Lines, &S::Modbus_Slave_Serial),
    Index_Field("Modbus_Slave_Baud", Bauds, &S::Modbus_Slave_Baud),
    Index_Field("Modbus_Slave_Par", Parities, &S::Modbus_Slave_Par),
    Text_Field("Modbus_Slave_ID_Dev", &S::Modbus_Slave_ID_Dev),
}};

constexpr const char* Root_Name = "Par_Gen";
constexpr const char* Version_Comment = "SW_VERSION = 1.203";

/// The text of a field as it is stored in the file.
std::string Field_Text(const ParGen_Settings& s, const ParGen_Field& f) {
    switch (f.Kind) {
    case ParGen_Kind::List_Index:
        // An index of -1 (none) is stored as "-1", which Read_ParGen turns into -1 again.
        return std::to_string(s.*f.Index);
    case ParGen_Kind::Flag:
        return std::string(1, (s.*f.Flag) ? '1' : '0');
    case ParGen_Kind::Text:
        break;
    }
    return s.*f.Text;
}

} // namespace

const std::array<ParGen_Field, ParGen_Field_Count>& ParGen_Fields() {
    return Fields;
}

ParGen_Settings Default_ParGen() {
    return ParGen_Settings{};
}

std::optional<ParGen_Settings> Read_ParGen(const std::filesystem::path& path, std::string& error) {
    pugi::xml_document doc;
    bool missing = false;
    if (!Load_Xml_File(path, doc, error, &missing)) {
        // A file that does not exist is not a failure, so the message is cleared and the caller
        // gets a full record.
        if (missing) {
            error.clear();
            return Default_ParGen();
        }
        return std::nullopt;
    }
    const pugi::xml_node root = First_Node(doc);
    ParGen_Settings s = Default_ParGen();
    for (const ParGen_Field& f : Fields) {
        const std::optional<std::string> text = Child_Text(root, f.Name);
        if (!text) {
            continue;
        }
        switch (f.Kind) {
        case ParGen_Kind::Text:
            s.*f.Text = *text;
            break;
        case ParGen_Kind::List_Index: {
            // Text that is no number falls back to 0, the first item, whereas a number outside the
            // list becomes -1. For the eight baud rates "7" stays 7, "8" gives -1 and "abc" gives
            // 0.
            const int i = Str_To_Int_Def(*text, 0);
            s.*f.Index = (i >= 0 && i < f.List_Size) ? i : -1;
            break;
        }
        case ParGen_Kind::Flag:
            // Anything but exactly "1" reads as false, "true" included.
            s.*f.Flag = (*text == "1");
            break;
        }
    }
    return s;
}

std::string ParGen_To_Xml(const ParGen_Settings& settings) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(Root_Name);
    // Appended to the document and not to the root, so it follows the closing tag.
    doc.append_child(pugi::node_comment).set_value(Version_Comment);
    for (const ParGen_Field& f : Fields) {
        pugi::xml_node e = root.append_child(f.Name);
        const std::string value = Field_Text(settings, f);
        // An empty field still gets its element, only without a text node.
        if (!value.empty()) {
            e.text().set(value.c_str());
        }
    }
    return Xml_To_String(doc);
}

bool Write_ParGen(const ParGen_Settings& settings, const std::filesystem::path& path,
                  std::string& error) {
    return Write_File_Atomic(path, ParGen_To_Xml(settings), &error);
}

} // namespace kt

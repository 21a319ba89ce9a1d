#include "bacnet_access/ede_import.h"

#include "bacnet_access/code_tables.h"
#include "common/convert.h"
#include "common/parsers.h"
#include "common/text.h"

namespace kt {

namespace {

/// Lines of a decoded text: CR LF, LF and CR each end a line; a final line end
/// does not add an empty line.
std::vector<std::string_view> Line_Views(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 64 + 8);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    const char* start = begin;
    while (p < end) {
        // Scan to the next CR or LF.
        while (p < end && *p != '\n' && *p != '\r') {
            ++p;
        }
        if (p == end) {
            break;
        }
        lines.emplace_back(start, static_cast<std::size_t>(p - start));
        if (*p == '\r' && p + 1 < end && p[1] == '\n') {
            ++p;
        }
        ++p;
        start = p;
    }
    if (start < end) {
        lines.emplace_back(start, static_cast<std::size_t>(end - start));
    }
    return lines;
}

bool Has_Byte_Order_Mark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

/// A line that marks the data start: "#", then after blanks "mandatory".
bool Is_Marker_Line(std::string_view line) {
    const std::string_view t = Trim_View(line);
    if (t.empty() || t.front() != '#') {
        return false;
    }
    return Trim_View(t.substr(1)).starts_with("mandatory");
}

int Int_Field(std::string_view field) {
    return Str_To_Int_Def(field, -1);
}

bool Flag_Field(std::string_view field) {
    const std::string_view t = Trim_View(field);
    return t.size() == 1 && (t[0] == 'Y' || t[0] == 'y');
}

bool Is_Listed_Type(int object_type) {
    return Find_Object_Type_Number(object_type) != nullptr;
}

} // namespace

std::array<std::string_view, EDE_Field_Count> Split_EDE_Line(std::string_view line) {
    std::array<std::string_view, EDE_Field_Count> fields{};
    std::size_t start = 0;
    int k = 0; // fields 1..15 found so far
    while (k < EDE_Field_Count - 1) {
        const std::size_t semi = line.find(';', start);
        if (semi == std::string_view::npos) {
            break;
        }
        fields[k++] = Trim_View(line.substr(start, semi - start));
        start = semi + 1;
    }
    std::string_view rest = Trim_View(line.substr(start));
    if (k == EDE_Field_Count - 1) {
        // Field 16 is the rest of the line, one trailing ";" removed.
        if (!rest.empty() && rest.back() == ';') {
            rest = Trim_View(rest.substr(0, rest.size() - 1));
        }
        fields[EDE_Field_Count - 1] = rest;
    } else {
        // Fewer fields: the text after the last ";" is the next field in its own
        // place (empty when the line ends with ";"), and field 16 stays empty.
        fields[k] = rest;
    }
    return fields;
}

bool Parse_EDE_Line(std::string_view line, TBACnet_Var& var) {
    const auto f = Split_EDE_Line(line);
    const int object_type = Int_Field(f[3]);
    if (!Is_Listed_Type(object_type)) {
        return false;
    }
    var.keyname = f[0];
    var.device_obj_instance = Int_Field(f[1]);
    var.object_name = f[2];
    var.object_type = object_type;
    var.object_instance = Int_Field(f[4]);
    var.description = f[5];
    var.present_value_default = f[6];
    var.min_present_value = f[7];
    var.max_present_value = f[8];
    var.commandable = Flag_Field(f[9]);
    var.support_COV = Flag_Field(f[10]);
    var.hi_limit = f[11];
    var.low_limit = f[12];
    var.stete_text_reference = f[13];
    var.unit_code = f[14];
    var.vendor_specific_address = f[15];
    var.import = true;
    var.read = true;
    var.write = var.commandable;
    return true;
}

int EDE_Data_Start(const std::vector<std::string_view>& lines) {
    if (lines.size() > 6 && Is_Marker_Line(lines[6])) {
        return 8;
    }
    int start = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Is_Marker_Line(lines[i])) {
            start = static_cast<int>(i) + 2;
        }
    }
    return start;
}

bool Read_EDE_Bytes(std::string_view bytes, std::vector<TBACnet_Var>& list, std::string& error) {
    error.clear();
    // Text that is UTF-8 already (no byte-order mark) is read in place; anything
    // else is decoded first.
    std::string decoded;
    std::string_view text = bytes;
    if (Has_Byte_Order_Mark(bytes) || !Is_Valid_Utf8(bytes)) {
        decoded = Decode_Text(bytes);
        text = decoded;
    }
    const std::vector<std::string_view> lines = Line_Views(text);
    if (lines.size() < 7) {
        error = "The EDE file has only " + std::to_string(lines.size()) +
                " lines; an EDE file has at least 7 (header lines, the \"# mandatory\" line, "
                "the column captions and the objects).";
        return false;
    }
    const int start = EDE_Data_Start(lines);
    if (start < 0) {
        return true;
    }
    // Every remaining line may give an object: reserve once instead of moving the
    // objects at each growth of the list.
    if (static_cast<std::size_t>(start) < lines.size()) {
        list.reserve(list.size() + lines.size() - static_cast<std::size_t>(start));
    }
    for (std::size_t i = static_cast<std::size_t>(start); i < lines.size(); ++i) {
        const std::string_view line = Trim_View(lines[i]);
        if (line.empty()) {
            continue;
        }
        list.emplace_back();
        if (!Parse_EDE_Line(line, list.back())) {
            list.pop_back();
        }
    }
    return true;
}

bool Load_EDE_File(const std::filesystem::path& file, std::vector<TBACnet_Var>& list,
                   std::string& error) {
    list.clear();
    std::string reason;
    const std::optional<std::string> bytes = Read_File_Bytes(file, &reason);
    if (!bytes) {
        error = reason;
        return false;
    }
    if (!Read_EDE_Bytes(*bytes, list, reason)) {
        list.clear();
        error = "\"" + file.string() + "\" cannot be read as an EDE file. " + reason;
        return false;
    }
    return true;
}

Append_Point Find_Append_Point(const Access_Table& table, int app_bacnet_type) {
    const int key = Key_Column(table.Kind(), app_bacnet_type);
    const int position_col = table.Column_Index("Position");
    const int nbyte_col = table.Column_Index("NumByte");
    Append_Point p;
    for (int r = 0; r < table.Row_Count(); ++r) {
        if (Trim_View(table.Cell(r, key)).empty()) {
            if (p.row == Access_Row_Count) {
                p.row = r;
            }
            continue;
        }
        const std::int32_t position = Str_To_Int_Def(table.Cell(r, position_col), -1);
        const std::int32_t nbyte = Str_To_Int_Def(table.Cell(r, nbyte_col), -1);
        if (position >= 0 && nbyte >= 0) {
            p.position = std::max(p.position, std::int64_t{position} + nbyte);
        }
    }
    return p;
}

EDE_Append_Result Append_EDE_Objects(const std::vector<TBACnet_Var>& list,
                                     std::string_view device_address, int app_bacnet_type,
                                     Access_Table& read, Access_Table& write) {
    EDE_Append_Result result;
    Append_Point rp = Find_Append_Point(read, app_bacnet_type);
    Append_Point wp = Find_Append_Point(write, app_bacnet_type);
    const std::string device(device_address);
    for (const TBACnet_Var& v : list) {
        if (!v.import || (!v.read && !v.write)) {
            continue;
        }
        const Object_Type_Info* type = Find_Object_Type_Number(v.object_type);
        if (!type) {
            continue; // the reader never lists such an object
        }
        const std::string mnemonic = v.object_name + " - " + v.description;
        const std::string instance = std::to_string(v.object_instance);
        const std::string nbyte = std::to_string(type->import_nbyte);
        if (v.read) {
            if (rp.row < Access_Row_Count) {
                Access_Table::Row& c = read.Row_Cells(rp.row);
                using C = Read_Col;
                c[C::Enable] = "Y";
                c[C::Device] = device;
                c[C::Object_Type] = type->name;
                c[C::Instance] = instance;
                c[C::Property] = Present_Value_Name;
                c[C::NumByte] = nbyte;
                c[C::Enable_Destination] = "N";
                c[C::Destination_Network].clear();
                c[C::Destination_Length].clear();
                c[C::Destination_Address].clear();
                c[C::PollTime] = "1000";
                c[C::MaxError] = "0";
                c[C::Position] = std::to_string(rp.position);
                c[C::StartBit] = "0";
                c[C::Swap] = "N";
                c[C::FloatToInt] = "N";
                c[C::MultiplicationFactor].clear();
                c[C::Mnemonic] = mnemonic;
                if (result.first_read_row < 0) {
                    result.first_read_row = rp.row;
                }
                ++rp.row;
                rp.position += type->import_nbyte;
                ++result.read_added;
            } else {
                ++result.read_left_out;
            }
        }
        if (v.write) {
            if (wp.row < Access_Row_Count) {
                Access_Table::Row& c = write.Row_Cells(wp.row);
                using C = Write_Col;
                c[C::Enable] = "Y";
                c[C::Device] = device;
                c[C::Object_Type] = type->name;
                c[C::Data_Type] = type->import_data_type;
                c[C::Instance] = instance;
                c[C::Property] = Present_Value_Name;
                c[C::Priority] = "0";
                c[C::NumByte] = nbyte;
                c[C::Enable_Destination] = "N";
                c[C::Destination_Network].clear();
                c[C::Destination_Length].clear();
                c[C::Destination_Address].clear();
                c[C::OnChange] = "N";
                c[C::OnTimer] = "N";
                c[C::PollTime] = "1000";
                c[C::MaxError] = "0";
                c[C::Position] = std::to_string(wp.position);
                c[C::StartBit] = "0";
                c[C::Swap] = "N";
                c[C::IntToFloat] = "N";
                c[C::MultiplicationFactor].clear();
                c[C::Mnemonic] = mnemonic;
                if (result.first_write_row < 0) {
                    result.first_write_row = wp.row;
                }
                ++wp.row;
                wp.position += type->import_nbyte;
                ++result.write_added;
            } else {
                ++result.write_left_out;
            }
        }
    }
    return result;
}

int Check_EDE_Device_Address(std::string_view address, int app_bacnet_type) {
    if (app_bacnet_type == 0) {
        Ip_Bytes ip{};
        return Split_IP(address, ip) ? 716 : 0;
    }
    if (app_bacnet_type == 1) {
        const std::int32_t id = Str_To_Int_Def(address, -1);
        return id >= 0 && id <= 254 ? 0 : 717;
    }
    return 0;
}

} // namespace kt

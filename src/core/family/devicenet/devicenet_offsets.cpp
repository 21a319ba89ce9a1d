/*
 * Keeps, for each byte of each DeviceNet slave, an offset into the exchange array and a mnemonic.
 * The network file is read first and creates the slaves, with one entry per input and output byte;
 * the offset file then fills those entries by position and never adds any. The check looks for two
 * output bytes that share an offset, and saving writes the entries back in the same slave and byte
 * order that loading relies on.
 */
#include "family/devicenet/devicenet_offsets.h"

#include <array>

#include "common/convert.h"
#include "common/xml.h"
#include "family/devicenet/devicenet_network.h"
#include "texts/text_table.h"

namespace kt::family {

namespace fs = std::filesystem;

namespace {

constexpr int Text_Same_Offset = 1619;
constexpr int Text_Missing_Attribute = 2651;
constexpr int Text_Cannot_Read = 2654;
constexpr int Text_Missing_Element = 2655;
constexpr int Text_Not_An_Integer = 2670;
constexpr int Text_Offset_Beyond_Array = 2672;

constexpr const char* Root_Name = "Define_Offset";
constexpr const char* Slave_Name = "Nodo_DNET";
constexpr const char* In_Name = "ByteIN";
constexpr const char* Out_Name = "ByteOUT";

Load_Result Refuse(const fs::path& file, const std::string& reason) {
    Load_Result r;
    r.status = Load_Result::Status::Refused;
    r.file_found = true;
    r.message = Format_Text(Text_Cannot_Read, {file.string(), reason});
    return r;
}

/// The document of a file; `result` says why there is none (nothing for a missing file).
bool Load(const fs::path& file, pugi::xml_document& doc, Load_Result& result) {
    std::string error;
    bool missing = false;
    if (Load_Xml_File(file, doc, error, &missing)) {
        result.file_found = true;
        return true;
    }
    // A missing file leaves `result` at its default, Loaded with file_found false, so callers
    // treat it as a success without data.
    if (!missing) {
        result = Refuse(file, error);
    }
    return false;
}

// children() also yields comments and text, which would shift the positions by which slaves and
// bytes are matched.
std::vector<pugi::xml_node> Elements(const pugi::xml_node& parent) {
    std::vector<pugi::xml_node> out;
    for (const pugi::xml_node& c : parent.children()) {
        if (c.type() == pugi::node_element) {
            out.push_back(c);
        }
    }
    return out;
}

std::string Owner(int id, std::size_t byte) {
    return "ID = " + std::to_string(id) + " Byte = " + std::to_string(byte);
}

} // namespace

// The "none" item comes first, so offset n stands at index n + 1.
std::vector<std::string> Offset_Items() {
    std::vector<std::string> items{Offset_None};
    const std::vector<std::string> numbers = Number_Items(0, Exchange_Array_Size - 1);
    items.insert(items.end(), numbers.begin(), numbers.end());
    return items;
}

// Reads every element below the root, without the shared loader's row limit or its stop at a blank
// ID. A missing Mnemonic becomes empty text, as pugixml returns "" for an absent attribute.
Load_Result Load_Slave_DN(const fs::path& network_file, DeviceNet_Offsets& dn) {
    dn = {};
    Load_Result result;
    pugi::xml_document doc;
    if (!Load(network_file, doc, result)) {
        return result;
    }
    const File& net = DeviceNet_Network_File();
    const auto& columns = net.tables[0].columns;
    const std::vector<pugi::xml_node> rows = Elements(First_Node(doc));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row cells(columns.size());
        std::array<std::int32_t, 3> numbers{};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            cells[c] = rows[i].attribute(columns[c].attribute.c_str()).value();
            // The first three columns, ID, NB_IN and NB_OUT, must be integers; Mnemonic stays
            // text.
            if (c < numbers.size()) {
                const auto n = Try_Str_To_Int(cells[c]);
                if (!n) {
                    // Slaves from earlier rows are dropped, so a refused network file leaves none.
                    dn = {};
                    return Refuse(network_file,
                                  Format_Text(Text_Not_An_Integer,
                                              {std::to_string(i + 1), net.root, columns[c].attribute}));
                }
                numbers[c] = *n;
            }
        }
        TSlave_DN s;
        s.ID = static_cast<std::uint8_t>(numbers[0]);
        s.ByteIN = static_cast<std::uint16_t>(numbers[1]);
        s.ByteOUT = static_cast<std::uint16_t>(numbers[2]);
        // The byte counts fix the list lengths: NB_IN = 4 gives four unassigned input offsets and
        // four empty mnemonics. The offset file later overwrites entries but does not resize the
        // lists.
        s.SL_ByteIN.assign(s.ByteIN, Offset_None);
        s.SL_ByteIN_M.assign(s.ByteIN, std::string());
        s.SL_ByteOUT.assign(s.ByteOUT, Offset_None);
        s.SL_ByteOUT_M.assign(s.ByteOUT, std::string());
        // Both lists grow together, so index i is the same slave in each.
        dn.slave_rows.push_back(std::move(cells));
        dn.slaves.push_back(std::move(s));
    }
    return result;
}

// Needs the slaves from Load_Slave_DN. A refusal part way keeps the offsets already read in `dn`.
Load_Result Load_Offset_Slave_DN(const fs::path& offset_file, DeviceNet_Offsets& dn) {
    Load_Result result;
    pugi::xml_document doc;
    if (!Load(offset_file, doc, result)) {
        return result;
    }
    const std::vector<pugi::xml_node> nodes = Elements(First_Node(doc));
    // Nodes and slaves are paired by position, not by ID. Surplus nodes are ignored, and slaves
    // without a node keep their unassigned offsets.
    for (std::size_t k = 0; k < nodes.size() && k < dn.slaves.size(); ++k) {
        TSlave_DN& s = dn.slaves[k];
        const std::string slave = std::string(Slave_Name) + " " + std::to_string(k + 1);
        for (const bool in : {true, false}) {
            const char* name = in ? In_Name : Out_Name;
            // Both elements must be present, even for a slave with no bytes in that direction.
            const pugi::xml_node element = nodes[k].child(name);
            if (!element) {
                return Refuse(offset_file, slave + ": " + Format_Text(Text_Missing_Element, {name}));
            }
            std::vector<std::string>& offsets = in ? s.SL_ByteIN : s.SL_ByteOUT;
            std::vector<std::string>& mnemonics = in ? s.SL_ByteIN_M : s.SL_ByteOUT_M;
            const std::vector<pugi::xml_node> rows = Elements(element);
            // For a slave with 4 bytes, rows 5 and 6 of the file are ignored; if the file has only
            // 2 rows, bytes 2 and 3 stay unassigned.
            for (std::size_t j = 0; j < rows.size() && j < offsets.size(); ++j) {
                // Both attributes are tested before either is stored, since an absent one would
                // otherwise read as empty text.
                for (const char* attribute : {"Offset", "Mnemonic"}) {
                    if (!rows[j].attribute(attribute)) {
                        return Refuse(offset_file,
                                      Format_Text(Text_Missing_Attribute,
                                                  {std::to_string(j + 1), slave + " " + name,
                                                   attribute}));
                    }
                }
                offsets[j] = rows[j].attribute("Offset").value();
                mnemonics[j] = rows[j].attribute("Mnemonic").value();
            }
        }
    }
    return result;
}

Load_Result Load_DeviceNet_Offsets(const fs::path& network_file, const fs::path& offset_file,
                                   DeviceNet_Offsets& dn) {
    // The network comes first because it creates the entries the offsets go into. If its file is
    // missing, the result still counts as complete and there are no slaves to fill.
    Load_Result result = Load_Slave_DN(network_file, dn);
    if (!result.Complete()) {
        return result;
    }
    return Load_Offset_Slave_DN(offset_file, dn);
}

// Records the first owner of each array position and stops at the first clash. With ID 5 byte 0
// and ID 7 byte 2 both at offset 10, the first fills entry 10 and the second finds it taken, so
// the message names both. Input bytes are not examined.
std::string Check_Data(const DeviceNet_Offsets& dn) {
    struct Owner_Entry {
        int id = -1;
        int byte = -1;
    };
    std::array<Owner_Entry, Exchange_Array_Size> check_byte_offset{}; // Reset_Array_Check
    for (const TSlave_DN& s : dn.slaves) {
        for (std::size_t j = 0; j < s.SL_ByteOUT.size(); ++j) {
            // Text that is no number becomes -1 and is skipped like an unassigned byte.
            const std::int32_t offset = Str_To_Int_Def(s.SL_ByteOUT[j], -1);
            if (offset < 0) {
                continue;
            }
            // A hand-edited file may hold an offset beyond the array.
            if (offset >= Exchange_Array_Size) {
                return Txt(Text_Offset_Beyond_Array) + "\n\r(" + Owner(s.ID, j) +
                       ", Offset = " + std::to_string(offset) + ")";
            }
            Owner_Entry& entry = check_byte_offset[static_cast<std::size_t>(offset)];
            // -1 marks a free position; a slave's ID is unsigned, so ID 0 still counts as an
            // owner.
            if (entry.id != -1) {
                return Txt(Text_Same_Offset) + "\n\r(First " + Owner(entry.id, entry.byte) +
                       ", Second " + Owner(s.ID, j) + ")";
            }
            entry = {s.ID, static_cast<int>(j)};
        }
    }
    return {};
}

// Writes every slave and byte, unassigned ones included, because loading finds them again by
// position alone.
void Build_Offset_Document(const DeviceNet_Offsets& dn, pugi::xml_document& doc) {
    doc.reset();
    pugi::xml_node root = doc.append_child(Root_Name);
    const auto add = [](pugi::xml_node parent, const char* name,
                        const std::vector<std::string>& offsets,
                        const std::vector<std::string>& mnemonics) {
        pugi::xml_node element = parent.append_child(name);
        // Offsets and mnemonics share the index, so both lists must have the same length, as
        // Load_Slave_DN creates them.
        for (std::size_t j = 0; j < offsets.size(); ++j) {
            pugi::xml_node row = element.append_child("row");
            row.append_attribute("Offset").set_value(offsets[j].c_str());
            row.append_attribute("Mnemonic").set_value(mnemonics[j].c_str());
        }
    };
    for (const TSlave_DN& s : dn.slaves) {
        pugi::xml_node node = root.append_child(Slave_Name);
        add(node, In_Name, s.SL_ByteIN, s.SL_ByteIN_M);
        add(node, Out_Name, s.SL_ByteOUT, s.SL_ByteOUT_M);
    }
}

std::string Offset_File_Text(const DeviceNet_Offsets& dn) {
    pugi::xml_document doc;
    Build_Offset_Document(dn, doc);
    return Xml_To_String(doc);
}

bool Save_Offset_Slave_DN(const fs::path& file, const DeviceNet_Offsets& dn, std::string* error) {
    pugi::xml_document doc;
    Build_Offset_Document(dn, doc);
    return Save_Xml_File(doc, file, error);
}

} // namespace kt::family

/*
 * Compiles the two XML files of a configuration into two binary images, bank 1 with the general
 * parameters and bank 2 with the access records. Create_Banks resets the object, then runs
 * Read_Par_Gen before Read_Access, because the bank type found in the first decides how addresses
 * in the second are encoded. Read_Table feeds the rows through Fill_Record into records_, and the
 * images are serialised only when both steps succeed. Save_Banks writes the pair and refuses until
 * a build has succeeded. Encode_Row uses the same Fill_Record for a single row, and
 * Compile_Project chains build and save.
 */
#include "image_compiler/bank_compiler.h"

#include "bacnet_access/code_tables.h"
#include "common/atomic_file.h"
#include "common/convert.h"
#include "common/parsers.h"
#include "common/text.h"
#include "common/xml.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

#include <pugixml.hpp>

#include <system_error>

namespace kt {

namespace {

// One less than the 16-byte field, so the stored name always ends in a zero byte.
constexpr std::size_t Device_Name_Chars = 15;
constexpr std::size_t Destination_Bytes = 8;

std::uint32_t Baud_Of_Index(std::int32_t index) {
    static constexpr std::uint32_t rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    if (index < 0 || index > 7) {
        return 9600;
    }
    return rates[index];
}

// These casts keep the low bits and never clamp: 300 becomes 44 in a byte, and -1 becomes 255.
std::uint8_t Low8(std::int32_t v) {
    return static_cast<std::uint8_t>(v);
}
std::uint16_t Low16(std::int32_t v) {
    return static_cast<std::uint16_t>(v);
}
std::uint32_t All32(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

/// The device name as the device stores it: at most 15 characters, one byte each
/// (the low 8 bits of the character code), zero padded. The text is UTF-8; a byte
/// that does not start a valid sequence counts as one character of its own.
std::array<std::uint8_t, 16> Device_Name_Bytes(std::string_view text) {
    std::array<std::uint8_t, 16> out{};
    std::size_t i = 0;
    std::size_t n = 0;
    while (i < text.size() && n < Device_Name_Chars) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        std::uint32_t cp = c;
        // The lead byte tells the sequence length, and 0x7F shifted right by it masks out the
        // length bits: 0x1F, 0x0F or 0x07 remain for 2, 3 or 4 bytes.
        if (c >= 0xC0 && c < 0xF8) {
            len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            cp = c & (0x7Fu >> len);
            bool valid = i + len <= text.size();
            for (std::size_t k = 1; valid && k < len; ++k) {
                const auto cc = static_cast<unsigned char>(text[i + k]);
                valid = (cc & 0xC0) == 0x80;
                cp = (cp << 6) | (cc & 0x3Fu);
            }
            if (!valid) {
                len = 1;
                cp = c;
            }
        }
        // The bytes C3 A9 decode to code E9 and are stored as the single byte E9; a code above 255
        // keeps only its low byte, so 20AC becomes AC.
        out[n++] = static_cast<std::uint8_t>(cp);
        i += len;
    }
    return out;
}

bool Is_Y(std::string_view text) {
    return Same_Text_Ascii(Trim_View(text), "Y");
}

/// Property and object type: a name of the code table (compared trimmed), else
/// the integer of the text as it stands, so that trailing blanks fail the
/// conversion here just as they do in validation.
template <class Lookup> std::uint16_t Code_Or_Number(std::string_view text, Lookup lookup) {
    // A name known to the table wins over a number; text that is neither becomes 0.
    if (const auto code = lookup(text)) {
        return Low16(*code);
    }
    return Low16(Str_To_Int_Def(text, 0));
}

/// The attributes of an access row that the compiler reads.
enum Row_Attr : std::size_t {
    // These values index Row_Attr_Names and Row_Text::value, so enum and name list must be changed
    // together and in the same order; A_Count stays last because it gives the array sizes.
    A_Enable,
    A_IP_Address_Slave_ID,
    A_Object_Type,
    A_Data_Type,
    A_Instance,
    A_Property,
    A_Priority,
    A_NumByte,
    A_Enable_Destination,
    A_Destination_Network,
    A_Destination_Length,
    A_Destination_Address,
    A_OnChange,
    A_OnTimer,
    A_PollTime,
    A_MaxError,
    A_Position,
    A_StartBit,
    A_Swap,
    A_FloatToInt,
    A_IntToFloat,
    A_MultiplicationFactor,
    A_Count
};

constexpr std::string_view Row_Attr_Names[A_Count] = {"Enable",
                                                      "IP_Address_Slave_ID",
                                                      "Object_Type",
                                                      "Data_Type",
                                                      "Instance",
                                                      "Property",
                                                      "Priority",
                                                      "NumByte",
                                                      "Enable_Destination",
                                                      "Destination_Network",
                                                      "Destination_Length",
                                                      "Destination_Address",
                                                      "OnChange",
                                                      "OnTimer",
                                                      "PollTime",
                                                      "MaxError",
                                                      "Position",
                                                      "StartBit",
                                                      "Swap",
                                                      "FloatToInt",
                                                      "IntToFloat",
                                                      "MultiplicationFactor"};

} // namespace

/// The texts of one row's attributes, gathered in one pass over the row (a missing
/// attribute reads as empty text; of repeated names the first counts).
struct Bank_Compiler::Row_Text {
    // Pointers into the loaded document, not copies: the XML document has to outlive this object.
    std::array<const char*, A_Count> value{};

    explicit Row_Text(const pugi::xml_node& row) {
        // The files list the attributes in a fixed order: the name after the previous
        // one is tried first, so a usual row needs one comparison per attribute.
        std::size_t next = 0;
        for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            for (std::size_t k = 0; k < A_Count; ++k) {
                // The modulo wraps the search to the start, so attributes in another order are
                // still found. If Data_Type is absent, Instance is found on the second comparison
                // after Object_Type; an unknown name runs through all entries and is ignored.
                const std::size_t i = (next + k) % A_Count;
                if (Row_Attr_Names[i] == name) {
                    if (value[i] == nullptr) {
                        value[i] = a.value();
                    }
                    next = i + 1;
                    break;
                }
            }
        }
    }
    std::string_view operator[](Row_Attr i) const {
        return value[i] ? std::string_view(value[i]) : std::string_view();
    }
};

// ---- Paths -------------------------------------------------------------------

Bank_Sources Bank_Sources::In_Project(const std::filesystem::path& project_dir) {
    return {project_dir / "ParGen.xml", project_dir / "BACnet_Master_Access.xml"};
}

std::filesystem::path Bank1_Path(const std::filesystem::path& project_dir) {
    return project_dir / "bin" / "bank1.bin";
}

std::filesystem::path Bank2_Path(const std::filesystem::path& project_dir) {
    return project_dir / "bin" / "bank2.bin";
}

// ---- Remote device address ---------------------------------------------------

std::uint32_t Convert_Slave_Address(std::string_view text, std::int32_t bank_type) {
    if (bank_type == Bank_Type_IP) {
        const std::string_view t = Trim_View(text);
        if (t.empty()) {
            return 0;
        }
        const std::size_t p1 = t.find('.');
        // A failed search passes npos on, so one test of p3 covers every text with fewer than
        // three dots.
        const std::size_t p2 = p1 == std::string_view::npos ? p1 : t.find('.', p1 + 1);
        const std::size_t p3 = p2 == std::string_view::npos ? p2 : t.find('.', p2 + 1);
        if (p3 == std::string_view::npos) {
            return 0;
        }
        auto part = [&](std::size_t from, std::size_t to) {
            return All32(Str_To_Int_Def(Trim_View(t.substr(from, to - from)), 0));
        };
        // 32-bit arithmetic: a part above 255 carries into the next byte.
        return (part(0, p1) << 24) + (part(p1 + 1, p2) << 16) + (part(p2 + 1, p3) << 8) +
               part(p3 + 1, t.size());
    }
    if (bank_type == Bank_Type_MSTP) {
        // Only the low byte counts, and text that is not a number gives address 1, unlike the 0 of
        // an unusable IP address.
        return Low8(Str_To_Int_Def(text, 1));
    }
    return 0;
}

// ---- Bank_Compiler -------------------------------------------------------------

Bank_Compiler::Bank_Compiler() : records_(Max_Access_Records) {}

std::uint32_t Bank_Compiler::Convert_Slave_Address(std::string_view text) const {
    return kt::Convert_Slave_Address(text, bank_type_);
}

bool Bank_Compiler::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

std::optional<std::int32_t> Bank_Compiler::Create_Banks(const Bank_Sources& sources) {
    // Cleared first and set again only at the end: after a failed run Save_Banks refuses instead
    // of writing images of an earlier build.
    built_ = false;
    error_.clear();
    bank1_.clear();
    bank2_.clear();
    bank_type_ = -1;
    params_ = General_Param_Block{};
    // Replaces the old records as well, because Fill_Record leaves fields that do not apply to a
    // row at their initial value.
    records_.assign(Max_Access_Records, Access_Record{});
    record_count_ = 0;
    decimal_separator_ = Get_Decimal_Separator();

    bool ok = true;
    Read_Par_Gen(sources.file_par_gen, ok);
    if (ok) {
        Read_Access(sources.file_bacnet_master_access, ok);
    }
    if (!ok) {
        record_count_ = 0;
        return std::nullopt;
    }
    Serialise_Bank1(params_, bank1_);
    Serialise_Bank2(Records(), bank2_);
    built_ = true;
    return bank_type_;
}

void Bank_Compiler::Read_Par_Gen(const std::filesystem::path& path, bool& ok) {
    // Set before the file is opened: if it is missing, the method returns with these flags, bank
    // type 0 and the other parameters at their initial values, and the build goes on.
    params_.Mode_Flags = {0x00, 0x40, 0x10, 0x00};
    bank_type_ = 0;

    pugi::xml_document doc;
    std::string error;
    bool missing = false;
    if (!Load_Xml_File(path, doc, error, &missing)) {
        if (!missing) {
            ok = Fail(error);
        }
        return;
    }
    const pugi::xml_node root = First_Node(doc);
    auto key = [&](const char* name) -> std::optional<std::string> {
        if (!root) {
            return std::nullopt;
        }
        return Child_Text(root, name);
    };
    auto integer = [&](const char* name, std::int32_t def) {
        const auto t = key(name);
        return t ? Str_To_Int_Def(*t, def) : def;
    };
    auto& b = params_;

    bank_type_ = integer("BACnet_Master_Type", 0);
    // The type adds one bit to the base flags 00 40 10 00: type 0 makes the first byte 04, type 1
    // makes the second 60 and type 2 makes it 42. Another number adds nothing.
    if (bank_type_ == 0) {
        b.Mode_Flags[0] |= 0x04;
    } else if (bank_type_ == 1) {
        b.Mode_Flags[1] |= 0x20;
    } else if (bank_type_ == 2) {
        b.Mode_Flags[1] |= 0x02;
    }

    auto four = [&](const char* prefix, std::array<std::int32_t, 4> defaults) {
        General_Param_Block::Bytes4 out{};
        for (int i = 0; i < 4; ++i) {
            // Appends the digits 1 to 4, so the first address is read from BACnet_Master_IP1 to
            // BACnet_Master_IP4, each with a default of its own.
            const std::string name = std::string(prefix) + static_cast<char>('1' + i);
            out[i] = Low8(integer(name.c_str(), defaults[i]));
        }
        return out;
    };
    b.IP_Address = four("BACnet_Master_IP", {192, 168, 0, 10});
    b.Subnet_Mask = four("BACnet_Master_SM", {255, 255, 255, 0});
    b.Gateway = four("BACnet_Master_GAT", {192, 168, 0, 1});
    // Must follow the reading of the gateway, which it overwrites. A missing switch counts as off;
    // a switch that is present turns the gateway off only with the exact text "0".
    if (const auto en_gat = key("BACnet_Master_EN_GAT"); !en_gat || *en_gat == "0") {
        b.Gateway = {255, 255, 255, 255};
    }
    b.UDP_Port = Low16(integer("BACnet_Master_Port", 47808));

    const bool ip = bank_type_ == Bank_Type_IP;
    const auto name = key(ip ? "BACnet_Master_IP_Device_Name" : "BACnet_Master_Ser_Device_Name");
    b.Device_Name = Device_Name_Bytes(name ? std::string_view(*name) : "devicename1");
    b.Device_Instance =
        All32(integer(ip ? "BACnet_Master_Dev_Instance" : "BACnet_Master_Ser_Dev_Instance", 0));

    // Stored as ten times the number in the file, so the default 2000 becomes 20000; the product
    // is unsigned and wraps on overflow.
    b.Polling_Timeout = All32(integer("BACnet_Master_TimeOut_Polling", 2000)) * 10u;
    b.MSTP_Baud = Baud_Of_Index(integer("BACnet_Master_Ser_Baud", 3));
    b.MSTP_Parity = Low16(integer("BACnet_Master_Ser_Par", 0));
    b.MSTP_MAC_Address = Low8(integer("BACnet_Master_Ser_MAC_Address", 0));
    b.MSTP_Max_Master = Low8(integer("BACnet_Master_Ser_Max_Master", 1));
    b.MSTP_Max_Info_Frames = Low8(integer("BACnet_Master_Ser_Max_Info_Frames", 1));

    if (integer("Modbus_Slave_Serial", 0) == 0) {
        b.Mode_Flags[1] |= 0x01; // RS232
    }
    b.Modbus_Slave_Baud = Baud_Of_Index(integer("Modbus_Slave_Baud", 3));
    b.Modbus_Slave_Baud_Copy = b.Modbus_Slave_Baud;
    b.Modbus_Slave_Parity = Low16(integer("Modbus_Slave_Par", 0));
    b.Modbus_Slave_Parity_Copy = b.Modbus_Slave_Parity;
    b.Modbus_Slave_ID_Dev = All32(integer("Modbus_Slave_ID_Dev", 1));
}

void Bank_Compiler::Read_Access(const std::filesystem::path& path, bool& ok) {
    params_.Fixed_52000 = 0x52000;
    record_count_ = 0;

    pugi::xml_document doc;
    std::string error;
    bool missing = false;
    if (Load_Xml_File(path, doc, error, &missing)) {
        const pugi::xml_node root = First_Node(doc);
        const pugi::xml_node read = root.child("BACnet_Read");
        const pugi::xml_node write = root.child("BACnet_Write");
        if (!read || !write) {
            std::string message = Txt(Text_Table_Missing);
            Replace_Arg(message, "%1", path.string());
            Replace_Arg(message, "%2", read ? "BACnet_Write" : "BACnet_Read");
            ok = Fail(std::move(message));
            return;
        }
        // Read rows come first, so in records_ all of them precede the write rows. A failing
        // Read_Table has already stored its message, so only `ok` is set here.
        if (!Read_Table(read, false) || !Read_Table(write, true)) {
            ok = false;
            return;
        }
    } else if (!missing) {
        ok = Fail(error);
        return;
    }
    // Also reached when the file is missing: that is a valid configuration with a count of 0.
    params_.Record_Count = record_count_;
}

bool Bank_Compiler::Read_Table(const pugi::xml_node& table, bool write_rows) {
    int row_number = 0;
    // Only elements are rows: a comment, processing instruction or stray text between
    // the rows of a hand-edited file is not compiled into a record.
    for (const pugi::xml_node row : table.children()) {
        if (row.type() != pugi::node_element) {
            continue;
        }
        // Counted before the Enable test, so the number in a message is the row's place in the
        // table and not in records_.
        ++row_number;
        const Row_Text text(row);
        // Only "N" switches a row off; a row with an empty, missing or different Enable is
        // compiled.
        if (Same_Text_Ascii(Trim_View(text[A_Enable]), "N")) {
            continue;
        }
        // Tested before the access below, since records_ has exactly this many elements.
        if (record_count_ >= Max_Access_Records) {
            std::string message = Txt(Text_Too_Many_Records);
            Replace_Arg(message, "%1", std::to_string(Max_Access_Records));
            return Fail(std::move(message));
        }
        if (!Fill_Record(text, write_rows, row_number, records_[record_count_])) {
            return false;
        }
        ++record_count_;
    }
    return true;
}

// Translates one row's texts into record `r`, which must come in freshly initialised because
// fields that do not apply are left alone. bank_type_ and decimal_separator_ have to be set
// before, as Create_Banks and Encode_Row do. Numbers that cannot be converted become defaults; the
// one thing that makes it fail is a destination list with too many items.
bool Bank_Compiler::Fill_Record(const Row_Text& row, bool write_rows, int row_number,
                                Access_Record& r) {
    auto attr = [&](Row_Attr a) { return row[a]; };
    auto integer = [&](Row_Attr a, std::int32_t def) { return Str_To_Int_Def(row[a], def); };

    // Remote device address.
    const std::uint32_t address = Convert_Slave_Address(attr(A_IP_Address_Slave_ID));
    if (bank_type_ == Bank_Type_IP) {
        for (int i = 0; i < 4; ++i) {
            r.Remote_Address[i] = static_cast<std::uint8_t>(address >> (8 * i));
        }
    } else if (bank_type_ == Bank_Type_MSTP) {
        r.Remote_Address[0] = static_cast<std::uint8_t>(address);
    }

    r.Service = write_rows ? Service_Write_Property : Service_Read_Property;
    if (write_rows) {
        r.Data_Type = Low8(Data_Type_Code(attr(A_Data_Type)).value_or(0));
        r.Priority = Low8(integer(A_Priority, 0));
    }
    r.Num_Byte = Low8(integer(A_NumByte, 0));

    switch (bank_type_) {
    case 0:
        r.Access_Flags = 0x02;
        break;
    case 1:
        r.Access_Flags = 0x04;
        break;
    case 2:
        r.Access_Flags = 0x08;
        break;
    default:
        r.Access_Flags = 0;
        break;
    }
    if (write_rows && Is_Y(attr(A_OnChange))) {
        r.Access_Flags |= Flag_On_Change;
    }
    r.Start_Bit = Low8(integer(A_StartBit, 0));

    r.Options = 0;
    if (Is_Y(attr(A_Swap))) {
        r.Options |= Option_Swap;
    }
    if (Is_Y(attr(A_Enable_Destination))) {
        r.Options |= Option_Destination;
    }
    // Compared exactly, without the trimming and case folding of the two options above: "y" here
    // leaves the factor at 1.
    if (attr(write_rows ? A_IntToFloat : A_FloatToInt) == "Y") {
        r.Options |= Option_Factor;
    }

    r.Property = Code_Or_Number(attr(A_Property), Property_Code);
    r.Object_Type = Code_Or_Number(attr(A_Object_Type), Object_Type_Code);
    r.Max_Error = Low16(integer(A_MaxError, 0));
    r.Position = Low16(integer(A_Position, 0));
    if (!write_rows) {
        r.Poll_Time = All32(integer(A_PollTime, 1000));
    } else {
        // A write row without OnTimer gets 0, whatever its PollTime says; a read row uses its
        // PollTime in any case.
        r.Poll_Time = Is_Y(attr(A_OnTimer)) ? All32(integer(A_PollTime, 1000)) : 0;
    }
    r.Instance = All32(integer(A_Instance, 0));
    r.Destination_Network = Low16(integer(A_Destination_Network, 1));

    // Destination.
    const std::string length = Upper_Ascii(Trim_View(attr(A_Destination_Length)));
    const std::string_view dest = attr(A_Destination_Address);
    // An M in the length selects the list form: "m6" gives length 6, and the address is a
    // comma-separated list of byte values. Without an M the length decides the form.
    if (const std::size_t m = length.find('M'); m != std::string::npos) {
        r.Destination_Length = Low8(Str_To_Int_Def(Trim_View(length.substr(m + 1)), 1));
        if (!dest.empty()) {
            std::size_t k = 0;
            std::size_t from = 0;
            while (true) {
                const std::size_t comma = dest.find(',', from);
                const std::string_view item =
                    dest.substr(from, comma == std::string_view::npos ? dest.npos : comma - from);
                // Checked before the write, so nothing goes past the eight bytes; a ninth item
                // fails the row even if it is empty or not a number.
                if (k >= Destination_Bytes) {
                    std::string message = Txt(Text_Too_Many_Dest_Items);
                    Replace_Arg(message, "%1", Txt(write_rows ? 607 : 606)); // the tab captions
                    Replace_Arg(message, "%2", std::to_string(row_number));
                    Replace_Arg(message, "%3", dest);
                    Replace_Arg(message, "%4", std::to_string(Destination_Bytes));
                    return Fail(std::move(message));
                }
                const std::int32_t v = Str_To_Int_Def(Trim_View(item), -1);
                // An item outside 0 to 255 leaves its byte at the initial value but still uses up
                // its place, so "5,x,7" puts 7 in the third byte.
                if (v >= 0 && v <= 255) {
                    r.Destination_Address[k] = static_cast<std::uint8_t>(v);
                }
                ++k;
                if (comma == std::string_view::npos) {
                    break;
                }
                from = comma + 1;
            }
        }
    } else {
        r.Destination_Length = Low8(Str_To_Int_Def(length, 1));
        if (r.Destination_Length == 1) {
            r.Destination_Address[0] = Low8(Str_To_Int_Def(dest, 0));
        } else if (r.Destination_Length == 2) {
            // High byte first: 300 is stored as 1, 44.
            const std::int32_t w = Str_To_Int_Def(dest, 1);
            r.Destination_Address[0] = Low8(w >> 8);
            r.Destination_Address[1] = Low8(w);
        } else {
            // Any other length takes an IP address with a port, the port high byte first: 47808
            // fills bytes 4 and 5 with BA and C0. Text that does not split leaves the address at
            // its initial value.
            Ip_Bytes ip{};
            std::uint16_t port = 0;
            if (Split_IP_Port(dest, ip, port)) {
                for (int i = 0; i < 4; ++i) {
                    r.Destination_Address[i] = ip[i];
                }
                r.Destination_Address[4] = static_cast<std::uint8_t>(port >> 8);
                r.Destination_Address[5] = static_cast<std::uint8_t>(port);
            }
        }
    }

    // Factor.
    r.Factor = 1.0f;
    if (r.Options & Option_Factor) {
        float f = 1.0f;
        Text_To_Float(Upper_Ascii(Trim_View(attr(A_MultiplicationFactor))), decimal_separator_, f);
        r.Factor = f;
    }
    return true;
}

bool Bank_Compiler::Encode_Row(const pugi::xml_node& row, bool write_rows, std::int32_t bank_type,
                               int row_number, Access_Record& record) {
    // Prepares the state that Fill_Record relies on, since no Create_Banks need have run. built_
    // and the images stay as they are, so a finished build can still be saved afterwards.
    error_.clear();
    bank_type_ = bank_type;
    decimal_separator_ = Get_Decimal_Separator();
    record = Access_Record{};
    return Fill_Record(Row_Text(row), write_rows, row_number, record);
}

bool Bank_Compiler::Save_Banks(const std::filesystem::path& project_dir, std::string* error) const {
    if (!built_) {
        if (error) {
            *error = Txt(Text_No_Images);
        }
        return false;
    }
    const std::filesystem::path bin = project_dir / "bin";
    std::error_code ec;
    if (!std::filesystem::is_directory(bin, ec)) {
        // Only the bin folder is created: a missing configuration folder is an error.
        std::filesystem::create_directory(bin, ec);
        // create_directory sets `ec` anew, so a code left by is_directory for the missing folder
        // does not count as a failure.
        if (ec) {
            if (error) {
                *error = Txt(Text_Cannot_Create_Folder);
                Replace_Arg(*error, "%1", bin.string());
                Replace_Arg(*error, "%2", ec.message());
            }
            return false;
        }
    }
    auto as_text = [](const std::vector<std::uint8_t>& v) {
        return std::string_view(reinterpret_cast<const char*>(v.data()), v.size());
    };
    // Bank 1 carries the record count of bank 2: it is written as the file that
    // vouches for the pair, so a bank1.bin is never found beside another bank2.bin.
    const File_Content pair[] = {{Bank1_Path(project_dir), as_text(bank1_)},
                                 {Bank2_Path(project_dir), as_text(bank2_)}};
    return Write_File_Group_Atomic(pair, error);
}

// ---- Whole configuration ----------------------------------------------------------

Compile_Result Compile_Project(const std::filesystem::path& project_dir) {
    Compile_Result result;
    std::error_code ec;
    // Needed because Create_Banks accepts missing files: a mistyped folder would otherwise build
    // images without records and fail only while saving.
    if (!std::filesystem::is_directory(project_dir, ec)) {
        result.error = Txt(Text_Not_A_Configuration);
        Replace_Arg(result.error, "%1", project_dir.string());
        return result;
    }
    Bank_Compiler compiler;
    const auto type = compiler.Create_Banks(Bank_Sources::In_Project(project_dir));
    if (!type) {
        result.error = compiler.Error();
        return result;
    }
    // Filled before the save, so type and count are given even when `ok` ends up false; Save_Banks
    // puts its message directly into result.error.
    result.bank_type = *type;
    result.record_count = compiler.Record_Count();
    result.ok = compiler.Save_Banks(project_dir, &result.error);
    return result;
}

} // namespace kt

/*
 * Produces the text of a PROFIBUS device description from two byte counts and the maker's values,
 * and reads and checks those counts. Gsd_Text calls the section functions in a fixed order; each
 * appends to one shared Lines buffer, whose text is moved out at the end. Gsd_Module_Count is the
 * single place that turns bytes into modules, so Max_Module, the module list and the slot list
 * agree. Gsd_Text does not test the sizes itself, so they must have passed Check_Gsd_Sizes before.
 */
#include "family/profibus/gsd_writer.h"

#include "common/convert.h"
#include "common/text.h"
#include "common/xml.h"
#include "texts/text_table.h"

#include <cstdio>

namespace kt {
namespace {

// Its length also sets the number of stars around the title in Header.
constexpr const char* Function_Text = "BACnet Master / PROFIBUS Slave - Converter";
constexpr std::size_t Box_Width = 85;

// Collects the text and ends each line with CR LF, so callers pass lines without a line end.
class Lines {
public:
    void Add(const std::string& line) {
        text_ += line;
        text_ += "\r\n";
    }
    void Empty(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Add("");
        }
    }
    // Moves the text out, so it has to be the last call on the object.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// A line of the header box: ";*" + text, blanks up to the width, "*".
std::string Box_Line(const std::string& text) {
    // Text and blanks fill 84 places and the closing star is the 85th. Longer text is not cut; it
    // pushes the star to the right.
    std::string line = ";*" + text;
    if (line.size() < Box_Width - 1) {
        line.append(Box_Width - 1 - line.size(), ' ');
    }
    return line + "*";
}

// `width` is the full line length including the semicolon: 79 gives ";" and 78 "=" signs. It must
// be at least 1, because the unsigned subtraction would wrap at 0. A long title is kept whole.
void Banner(Lines& out, const std::string& title, std::size_t width) {
    const std::string rule = ";" + std::string(width - 1, '=');
    std::string middle = ";==== " + title + " ";
    if (middle.size() < width) {
        middle.append(width - middle.size(), '=');
    }
    out.Add(rule);
    out.Add(middle);
    out.Add(rule);
    out.Empty();
}

// Upper-case hexadecimal, at least two digits.
std::string HH(std::int64_t value) {
    // The buffer holds the 16 digits a 64-bit value can need. 63 gives "3F" and 5 gives "05".
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02llX", static_cast<unsigned long long>(value));
    return buf;
}

void Header(Lines& out, const Maker_Values& maker) {
    const std::string stars(Box_Width - 1, '*');
    // The function text has 42 characters, so each side gets (85 - 3 - 42) / 2 = 20 stars and the
    // line is 85 long. An odd text length would leave it one short, and a text above 82 characters
    // would wrap the unsigned subtraction.
    const std::string side((Box_Width - 3 - std::string(Function_Text).size()) / 2, '*');
    out.Add(";");
    out.Add(";" + side + " " + Function_Text + " " + side);
    out.Add(";" + stars);
    out.Add(Box_Line(""));
    out.Add(Box_Line(" " + maker.Company));
    for (const std::string& a : maker.Address) {
        out.Add(Box_Line(" " + a));
    }
    out.Add(Box_Line(" Tel: " + maker.Telephone));
    out.Add(Box_Line(" Fax: " + maker.Fax));
    out.Add(Box_Line(" E-mail: " + maker.Email));
    out.Add(Box_Line(""));
    out.Add(";" + stars);
    out.Add(Box_Line(""));
    out.Add(Box_Line(std::string(" Function:       ") + Function_Text));
    out.Add(Box_Line(" Order Number : DV30475-A1"));
    out.Add(Box_Line(""));
    out.Add(";" + stars);
    out.Empty(2);
}

// The numbers 1 to 3 are the targets of Prm_Text_Ref in Ext_User_Prm_Data, so both places must
// change together. The texts of list 3 start at 1 because the parameter using it ranges from 1 to
// 5.
void Prm_Texts(Lines& out) {
    Banner(out, "Prm-Text-Def-List", 85);
    for (const char* l : {"PrmText=1", "Text(0)=\"disable\"", "Text(1)=\"enable\"", "EndPrmText"}) {
        out.Add(l);
    }
    out.Empty();
    for (const char* l : {"PrmText  = 2", "Text(0)  = \"clock up\"", "Text(1)  = \"clock down\"",
                          "EndPrmText"}) {
        out.Add(l);
    }
    out.Empty();
    for (const char* l : {"PrmText  = 3", "Text(1)  = \"10\"", "Text(2)  = \"20\"",
                          "Text(3)  = \"30\"", "Text(4)  = \"40\"", "Text(5)  = \"50\"",
                          "EndPrmText"}) {
        out.Add(l);
    }
    out.Empty(2);
}

void Ext_User_Prm_Data(Lines& out) {
    // Type holds the data type, the default and the allowed range: "Unsigned8 1 1-5" starts at 1
    // and takes 1 to 5. Reference is null for a parameter whose values have no texts.
    struct Def {
        const char* Definition;
        const char* Type;
        const char* Reference;
    };
    const Def defs[] = {
        {"ExtUserPrmData=1 \"[SlotNumber]\"", "Unsigned8 0 0-32", nullptr},
        {"ExtUserPrmData=2 \"Diagnostic Alarm\"", "Bit(0) 0 0-1", "Prm_Text_Ref=1"},
        {"ExtUserPrmData=3 \"Process Alarm\"", "Bit(1) 0 0-1", "Prm_Text_Ref=1"},
        {"ExtUserPrmData=4 \"Counter mode\"", "Unsigned8 0 0-1", "Prm_Text_Ref=2"},
        {"ExtUserPrmData=5 \"Counter timebase (ms)\"", "Unsigned8 1 1-5", "Prm_Text_Ref=3"},
        {"ExtUserPrmData=6 \"Counter high-limit\"", "Unsigned16 65535 0-65535", nullptr},
        {"ExtUserPrmData=7 \"Counter low-limit\"", "Unsigned16 0 0-65535", nullptr},
    };
    Banner(out, "Ext-User-Prm-Data-Def-List", 86);
    for (const Def& d : defs) {
        out.Add(d.Definition);
        out.Add(d.Type);
        if (d.Reference) {
            out.Add(d.Reference);
        }
        out.Add("EndExtUserPrmData");
        out.Empty();
    }
    out.Empty();
}

void General_Keywords(Lines& out, const Maker_Values& maker) {
    // Room for "0x", the 8 digits an unsigned value can reach and the end mark.
    char ident[16];
    std::snprintf(ident, sizeof ident, "0x%04X", static_cast<unsigned>(maker.Ident_Number));
    Banner(out, "General DP Keywords", 79);
    out.Add("GSD_Revision = 5");
    out.Add("Vendor_Name = \"" + maker.Name + "\"");
    out.Add("Model_Name = \"DV30475\"");
    out.Add("Revision = \"1.00\"");
    out.Add(std::string("Ident_Number = ") + ident);
    for (const char* l :
         {"Protocol_Ident = 0", "Station_Type = 0", "FMS_supp = 0", "Hardware_Release = \"V1.00\"",
          "Software_Release = \"V1.00\"", "Redundancy = 0", "Repeater_Ctrl_Sig = 2",
          "24V_Pins = 0"}) {
        out.Add(l);
    }
    out.Empty(2);
}

// Both lists name the same ten rates; a rate added to one needs its line in the other.
void Baud_Rates(Lines& out) {
    Banner(out, "Supported baudrates", 79);
    for (const char* l : {"9.6_supp = 1", "19.2_supp = 1", "45.45_supp = 1", "93.75_supp = 1",
                          "187.5_supp = 1", "500_supp = 1", "1.5M_supp = 1", "3M_supp = 1",
                          "6M_supp = 1", "12M_supp = 1"}) {
        out.Add(l);
    }
    out.Empty();
    for (const char* l : {"MaxTsdr_9.6=15", "MaxTsdr_19.2=15", "MaxTsdr_45.45=15",
                          "MaxTsdr_93.75=15", "MaxTsdr_187.5=15", "MaxTsdr_500=15",
                          "MaxTsdr_1.5M=20", "MaxTsdr_3M=35", "MaxTsdr_6M=50", "MaxTsdr_12M=95"}) {
        out.Add(l);
    }
    out.Empty(2);
}

void Slave_Values(Lines& out, const Gsd_Sizes& sizes, const Maker_Values& maker) {
    // Sizes of 100 out and 64 in give 2 + 1 = 3 modules. Each direction is rounded up separately,
    // since a module carries one direction only.
    const std::int64_t modules = Gsd_Module_Count(sizes.NB_Out) + Gsd_Module_Count(sizes.NB_In);
    Banner(out, "Slave specific values", 79);
    out.Add("OrderNumber=\"DV30475\"");
    out.Add("Slave_Family = 9@" + maker.Family_Name + "@DV30475");
    out.Add("Implementation_Type = \"VPC3+\"");
    out.Add("Info_Text = \"" + maker.Name + ": " + Function_Text + "\"");
    out.Add("Bitmap_Device = \"DPV0_1N\"");
    out.Add("Bitmap_SF=\"DPV0_1S\"");
    out.Empty();
    for (const char* l : {"Freeze_Mode_supp=1", "Sync_Mode_supp=1", "Fail_Safe=1",
                          "Auto_Baud_supp=1", "Set_Slave_Add_supp=0"}) {
        out.Add(l);
    }
    out.Empty();
    out.Add("Min_Slave_Intervall=6");
    out.Empty();
    out.Add("Modular_Station=1");
    out.Add("Max_Module=" + std::to_string(modules));
    // Slot numbers start at 1, as the module and slot lists of Gsd_Text do.
    out.Add("Modul_Offset=1");
    // Input and output are seen from the master: what the gateway sends is the master's input, so
    // the two sizes change sides here.
    out.Add("Max_Input_Len=" + std::to_string(sizes.NB_Out));
    out.Add("Max_Output_Len=" + std::to_string(sizes.NB_In));
    // Widened before adding, so the sum cannot overflow 32 bits.
    out.Add("Max_Data_Len=" +
            std::to_string(static_cast<std::int64_t>(sizes.NB_Out) + sizes.NB_In));
    out.Add("Max_Diag_Data_Len=15");
    out.Empty();
    out.Add("WD_Base_1ms_supp = 1");
    out.Add("Publisher_supp = 1");
    out.Empty();
}

void Fixed_Tail_Sections(Lines& out) {
    Banner(out, "User-Prm-Data", 79);
    out.Add("Max_User_Prm_Data_Len = 12");
    out.Add("Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00");
    out.Empty();
    Banner(out, "Modulstatus", 79);
    for (int slot = 1; slot <= 2; ++slot) {
        const std::string s = std::to_string(slot);
        // Two bits per slot, enough for the values 1 to 3: slot 1 gets 24 - 25 and slot 2 gets 26
        // - 27.
        const std::string first = std::to_string(22 + 2 * slot);
        const std::string last = std::to_string(23 + 2 * slot);
        out.Add("Unit_Diag_Area = " + first + " - " + last);
        out.Add("Value(1)= \"Slot " + s + ": Module error\"");
        out.Add("Value(2)= \"Slot " + s + ": Wrong module\"");
        out.Add("Value(3)= \"Slot " + s + ": No module\"");
        out.Add("Unit_Diag_Area_End");
    }
    out.Empty(2);
}

// One module line per module of a direction; `first` is the number of its first
// module.
void Modules(Lines& out, std::int32_t bytes, std::int64_t first, const char* kind,
             const char* identifier) {
    // With no bytes the count is 0 and nothing is written.
    const std::int64_t count = Gsd_Module_Count(bytes);
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t m = first + k;
        // All modules but the last are full. For 100 bytes the first has 64 and the second 100 -
        // 64 = 36.
        const std::int64_t len = (k + 1 < count) ? 64 : bytes - 64 * (count - 1);
        // The length is written less one, so 64 appears as 0x3F and 36 as 0x23; it is at least 1,
        // so this cannot go negative. The last byte repeats the module number.
        out.Add(std::string("Module=\"") + kind + "  (PORT" + std::to_string(m) + ")    \" " +
                identifier + ",0x" + HH(len - 1) + ",0x00,0x" + HH(m));
        // The module's reference number, which the slot list uses; it must be unique across both
        // directions.
        out.Add(std::to_string(m));
        out.Add("EndModule");
    }
}

} // namespace

// Rounds up: 64 bytes need 1 module, 65 need 2 and 244 need 4. Widening first keeps the + 63 from
// overflowing.
std::int64_t Gsd_Module_Count(std::int32_t bytes) {
    return bytes > 0 ? (static_cast<std::int64_t>(bytes) + 63) / 64 : 0;
}

std::optional<Gsd_Sizes> Read_Gsd_Sizes(const std::filesystem::path& file_par_gen,
                                        std::string& error) {
    pugi::xml_document doc;
    if (!Load_Xml_File(file_par_gen, doc, error)) {
        return std::nullopt;
    }
    const pugi::xml_node root = First_Node(doc);
    Gsd_Sizes sizes;
    sizes.NB_In = Str_To_Int_Def(Child_Text(root, "PROFIBUS_Slave_NB_IN").value_or(""), 0);
    sizes.NB_Out = Str_To_Int_Def(Child_Text(root, "PROFIBUS_Slave_NB_OUT").value_or(""), 0);
    // Overwrites `error` in every case, so it is empty after a successful read.
    error = Check_Gsd_Sizes(sizes);
    if (!error.empty()) {
        return std::nullopt;
    }
    return sizes;
}

// NB_In is tested first, so only that one is named when both are out of range.
std::string Check_Gsd_Sizes(const Gsd_Sizes& sizes) {
    const std::pair<const char*, std::int32_t> checked[] = {
        {"PROFIBUS_Slave_NB_IN", sizes.NB_In}, {"PROFIBUS_Slave_NB_OUT", sizes.NB_Out}};
    for (const auto& [element, bytes] : checked) {
        if (bytes < 0 || bytes > Gsd_Max_Bytes) {
            std::string message = Txt(Text_Gsd_Size);
            // The inserted names and numbers contain no "%", so a later replacement cannot hit an
            // earlier one.
            Replace_Arg(message, "%1", element);
            Replace_Arg(message, "%2", std::to_string(bytes));
            Replace_Arg(message, "%3", std::to_string(Gsd_Max_Bytes));
            Replace_Arg(message, "%4", std::to_string(Gsd_Module_Count(Gsd_Max_Bytes)));
            return message;
        }
    }
    return {};
}

std::string Gsd_Text(const Gsd_Sizes& sizes, const Maker_Values& maker) {
    Lines out;
    Header(out, maker);
    out.Add("#Profibus_DP");
    out.Empty(2);
    Prm_Texts(out);
    Ext_User_Prm_Data(out);
    General_Keywords(out, maker);
    Baud_Rates(out);
    Slave_Values(out, sizes, maker);
    Fixed_Tail_Sections(out);

    Banner(out, "Module-Definition-List", 79);
    // Input modules take the first numbers and output modules continue after them. With 100 bytes
    // out and 64 in, DI gets 1 and 2, DO gets 3.
    const std::int64_t in_modules = Gsd_Module_Count(sizes.NB_Out);
    Modules(out, sizes.NB_Out, 1, "DI", "0x42");
    Modules(out, sizes.NB_In, in_modules + 1, "DO", "0x82");
    out.Empty(3);

    out.Add("SlotDefinition");
    const std::int64_t modules = in_modules + Gsd_Module_Count(sizes.NB_In);
    for (std::int64_t s = 1; s <= modules; ++s) {
        const std::string n = std::to_string(s);
        // The slot number serves as default module and as the only allowed one, which ties each
        // slot to the module of the same number.
        out.Add("Slot(" + n + ") = \"Slot " + n + "\" " + n + " " + n);
    }
    out.Add("EndSlotDefinition");
    out.Empty(4);
    return out.Take();
}

std::filesystem::path Gsd_File_Name(const std::filesystem::path& chosen) {
    const std::string text = chosen.string();
    const std::string upper = Upper_Ascii(text);
    // The length test comes first because size() - 4 would wrap on a shorter name. Another
    // extension is kept: "a.txt" becomes "a.txt.gsd".
    if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".GSD") == 0) {
        return chosen;
    }
    return std::filesystem::path(text + ".gsd");
}

} // namespace kt

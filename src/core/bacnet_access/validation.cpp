/*
 * Checks the cells of the read and write tables and reports faults with their table, row, column
 * and message. The first-fault and the all-faults entry points run the same Check_Tables, read
 * table first, and differ only in the flag given to Faults, whose Add tells the caller whether to
 * stop. Within a row the results build on each other: the object code decides which properties are
 * accepted, and in the write table both decide the data type. A negative code means refused, and
 * the steps that need that code are then skipped. Str_Hint_Read uses the same object and property
 * checks to suggest a number for a read row.
 */
#include "bacnet_access/validation.h"

#include <array>
#include <cstdint>
#include <vector>

#include "common/convert.h"
#include "common/parsers.h"
#include "common/text.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

namespace kt {

namespace {

struct Object_Rule {
    // Compared with the trimmed, upper-cased cell, so an entry with a lower-case letter would
    // never match.
    std::string_view name; // upper case
    int code;
    // False makes Check_Object_Type refuse the type for the write direction.
    bool write;
};

// The count must match the entries. With too few, the rest would be zero-filled, and their empty
// names would match an empty cell.
constexpr std::array<Object_Rule, 15> Object_Rules{{
    {"ACCUMULATOR", OC_Accumulator, false},
    {"MULTI-STATE INPUT", OC_Multi_State_Input, false},
    {"MULTI-STATE OUTPUT", OC_Multi_State_Output, true},
    {"ANALOG INPUT", OC_Analog_Input, false},
    {"ANALOG OUTPUT", OC_Analog_Output, true},
    {"BINARY INPUT", OC_Binary_Input, false},
    {"BINARY OUTPUT", OC_Binary_Output, true},
    {"INTEGER VALUE", OC_Integer_Value, true},
    {"LARGE ANALOG VALUE", OC_Large_Analog_Value, true},
    {"POSITIVE INTEGER VALUE", OC_Positive_Integer_Value, true},
    {"MULTI-STATE VALUE", OC_Multi_State_Value, true},
    {"ANALOG VALUE", OC_Analog_Value, true},
    {"BINARY VALUE", OC_Binary_Value, true},
    {"LIFE SAFETY POINT", OC_Life_Safety_Point, true},
    {"LIFE SAFETY ZONE", OC_Life_Safety_Zone, true},
}};

bool Is_Proprietary_Object(int code) {
    // BACnet object types are 10-bit numbers, of which 0 to 127 are reserved for the standard and
    // 128 to 1023 are free for vendors.
    return code >= 128 && code <= 1023;
}

bool Any_Of(int code, std::initializer_list<int> codes) {
    for (int c : codes) {
        if (c == code) {
            return true;
        }
    }
    return false;
}

/// A number of a cell: leading blanks allowed, anything else makes it -1.
std::int32_t Num(std::string_view cell) {
    // The ranges tested on this result start at 0 or higher, so the -1 of an unreadable cell fails
    // them without a test of its own.
    return Str_To_Int_Def(cell, -1);
}

// Both ends belong to the range. The 64-bit parameters take 32-bit and 64-bit cell values alike.
bool In_Range(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return v >= lo && v <= hi;
}

/// A check box cell counts as ticked when it reads "Y" upper-cased.
bool Ticked(std::string_view cell) {
    // The cell is not trimmed, so " Y" does not count as ticked.
    return Upper_Ascii(cell) == "Y";
}

std::string Upper_Trim(std::string_view text) {
    return Upper_Ascii(Trim_View(text));
}

/// The text indices of the rules that both tables share.
struct Table_Texts {
    // Goes in front of the row number in a message; the other fields are the texts that follow the
    // number.
    int prefix;
    int ip, slave_id, object_type, instance, property;
    int dest_network, dest_length, dest_add_1, dest_add_2, dest_add_6, dest_length_list;
    int byte_range, too_many, too_few;
    int max_error, molt_factor;
};

// The values are matched to the fields by position, so a field added or moved in Table_Texts must
// be added or moved in both tables. Here 637 is the prefix, 638 the IP text, 645 max_error and 698
// molt_factor.
constexpr Table_Texts Read_Texts{637, 638, 639, 640, Text_Read_Instance_Range, 642, 670, 671,
                                 672, 673, 674, 686, 682, 684, 688, 645, 698};
constexpr Table_Texts Write_Texts{646, 647, 648, 649, Text_Write_Instance_Range, 651, 675, 676,
                                  677, 678, 679, 687, 683, 685, 689, 656, 699};

/// The largest object instance a BACnet object identifier holds (22 bits).
constexpr std::int64_t Max_Object_Instance = 4194303;

// The row is printed as given, so callers pass it counted from 1.
std::string Row_Message(const Table_Texts& t, int row, int text) {
    return Txt(t.prefix) + std::to_string(row) + Txt(text);
}

Access_Check Fault(Access_Kind table, const Table_Texts& t, int row, int column, int text,
                   std::string suffix = {}) {
    Access_Check r;
    r.passed = false;
    r.table = table;
    r.row = row;
    r.column = column;
    r.text = text;
    // The suffix, such as an expected data type or a limit, goes into the message only; r.text
    // keeps the plain text index.
    r.message = Row_Message(t, row, text) + suffix;
    return r;
}

/// Gathers the faults of a check: the first one only (the check stops there), or
/// every one.
class Faults {
public:
    explicit Faults(bool all) : all_(all) {}
    /// Records a fault; true when the check must stop.
    bool Add(Access_Check fault) {
        list.push_back(std::move(fault));
        // A false result means the fault is recorded and the check goes on, so callers must cope
        // with the refused value in the steps that follow.
        return !all_;
    }
    // Lets Check_Tables see, after the read table has returned, whether it ended on a fault; the
    // table checks themselves return nothing.
    bool Stopped() const { return !all_ && !list.empty(); }
    // In the order found: read table before write table, rows from the top, and within a row in
    // the order of the checks.
    std::vector<Access_Check> list;

private:
    bool all_;
};

/// The rule text refusing a destination address of `n` bytes, 0 when accepted.
int Dest_Add_Fault(std::string_view text, int n, const Table_Texts& t) {
    std::string_view rest = Trim_View(text);
    if (rest.empty()) {
        // No byte at all: refused as too few, so that the user is told why.
        return t.too_few;
    }
    int count = 0;
    while (true) {
        // Without a further comma this is npos, and substr(0, npos) then takes the whole rest as
        // the last item.
        const std::size_t comma = rest.find(',');
        const std::string_view item = Trim_View(rest.substr(0, comma));
        // The range is tested before the count, so "1,2,999" with n = 2 is reported as a bad byte,
        // while "1,2,3" is reported as too many.
        if (!In_Range(Num(item), 0, 255)) {
            return t.byte_range;
        }
        if (++count > n) {
            return t.too_many;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest = rest.substr(comma + 1);
    }
    // Too many has already returned inside the loop, so only a short list is left to catch:
    // "10,20" is accepted for n = 2 and is too few for n = 3.
    return count < n ? t.too_few : 0;
}

/// Device address of the row's key cell (types 0 and 1 only).
int Check_Device(std::string_view key, int app_bacnet_type, const Table_Texts& t) {
    const std::string_view k = Trim_View(key);
    if (app_bacnet_type == 0) {
        Ip_Bytes ip{};
        if (Split_IP(k, ip)) {
            return t.ip;
        }
    } else if (app_bacnet_type == 1) {
        if (!In_Range(Num(k), 0, 254)) {
            return t.slave_id;
        }
    }
    return 0;
}

/// The destination of a row whose En Dest is ticked: D Net, then D Len with its
/// D Add. `cols` gives the three columns. Returns true when the check must stop.
bool Check_Destination(Faults& faults, Access_Kind table, const Table_Texts& t, int row,
                       const int (&cols)[3], std::string_view net, std::string_view len,
                       std::string_view add) {
    // When every fault is wanted, a bad network does not end the check, so one row can report its
    // network and also its length or address.
    if (!In_Range(Num(net), 1, 65535) &&
        faults.Add(Fault(table, t, row, cols[0], t.dest_network))) {
        return true;
    }
    const auto fault = [&](int column, int text) {
        return faults.Add(Fault(table, t, row, column, text));
    };
    // A plain number selects one of three address forms: 1 a value up to 255, 2 a value from 1 to
    // 65535, 6 an IP address with port. Text that is not a number is tried as M1 to M8 below.
    if (const std::optional<std::int32_t> n = Try_Str_To_Int(len)) {
        switch (*n) {
        case 1:
            // True only when the cell is bad and the check must stop; a good cell and a fault that
            // is merely collected both give false.
            return !In_Range(Num(add), 0, 255) && fault(cols[2], t.dest_add_1);
        case 2:
            return !In_Range(Num(add), 1, 65535) && fault(cols[2], t.dest_add_2);
        case 6: {
            Ip_Bytes ip{};
            std::uint16_t port = 0;
            return !Split_IP_Port(Trim_View(add), ip, port) && fault(cols[2], t.dest_add_6);
        }
        default:
            // The form of the address depends on the length, so with a refused length the address
            // is not looked at.
            return fault(cols[1], t.dest_length);
        }
    }
    const std::string m = Upper_Trim(len);
    // The size is tested first, so that m[0] and m[1] exist when they are read.
    if (m.size() != 2 || m[0] != 'M' || m[1] < '1' || m[1] > '8') {
        return fault(cols[1], t.dest_length_list);
    }
    // The digit after the M is the number of bytes wanted: "M3" gives 3, so "1,2,3" passes and
    // "1,2" is too few.
    if (const int f = Dest_Add_Fault(add, m[1] - '0', t)) {
        return fault(cols[2], f);
    }
    return false;
}

// In the table checks below, `if (... && faults.Add(...)) return;` records a
// fault and stops at the first one unless every fault is wanted; a rule whose
// input is a cell already refused in the same row is not examined.

void Check_Read_Table(Faults& faults, const Access_Table& tab, int type, char sep) {
    using C = Read_Col;
    const Table_Texts& t = Read_Texts;
    const Access_Kind k = Access_Kind::Read;
    // Which column marks a row as used depends on the application type.
    const int key = Key_Column(k, type);
    for (int i = 0; i < Access_Row_Count; ++i) {
        const int row = i + 1;
        const auto& c = tab.Row_Cells(i);
        if (Trim_View(c[key]).empty()) {
            // The first row with an empty key ends the table; rows below it are not checked even
            // if they are filled in.
            break;
        }
        // A row that is not enabled is passed over, but unlike an empty key it does not end the
        // table.
        if (c[C::Enable] != "Y") {
            continue;
        }
        const auto fault = [&](int column, int text) {
            return faults.Add(Fault(k, t, row, column, text));
        };
        if (const int text = Check_Device(c[C::Device], type, t); text && fault(C::Device, text)) {
            return;
        }
        // Stays negative after a refused type when every fault is wanted, which is why the
        // property check below asks for object >= 0 first.
        const int object = Check_Object_Type(c[C::Object_Type], Direction_Read);
        if (object < 0 && fault(C::Object_Type, t.object_type)) {
            return;
        }
        if (!In_Range(Str_To_Int64_Def(c[C::Instance], -1), 0, Max_Object_Instance) &&
            fault(C::Instance, t.instance)) {
            return;
        }
        if (object >= 0 && Check_Property(c[C::Property], Direction_Read, object) < 0 &&
            fault(C::Property, t.property)) {
            return;
        }
        // Texts 643 and 644 are written out because these two rules differ in the write table, so
        // they have no field in Table_Texts.
        if (!In_Range(Num(c[C::NumByte]), 0, 255) && fault(C::NumByte, 643)) {
            return;
        }
        // Without the tick the three destination cells may hold anything; they are not read.
        if (Upper_Trim(c[C::Enable_Destination]) == "Y") {
            // The order is fixed: Check_Destination takes index 0 as network, 1 as length and 2 as
            // address.
            const int cols[3] = {C::Destination_Network, C::Destination_Length,
                                 C::Destination_Address};
            if (Check_Destination(faults, k, t, row, cols, c[C::Destination_Network],
                                  c[C::Destination_Length], c[C::Destination_Address])) {
                return;
            }
        }
        if (!In_Range(Num(c[C::PollTime]), 0, 100000000) && fault(C::PollTime, 644)) {
            return;
        }
        if (!In_Range(Num(c[C::MaxError]), 0, 65535) && fault(C::MaxError, t.max_error)) {
            return;
        }
        // Only whether the text converts matters; the value itself is not used.
        float factor = 0;
        if (Ticked(c[C::FloatToInt]) && !Text_To_Float(c[C::MultiplicationFactor], sep, factor) &&
            fault(C::MultiplicationFactor, t.molt_factor)) {
            return;
        }
    }
}

void Check_Write_Table(Faults& faults, const Access_Table& tab, int type, char sep) {
    using C = Write_Col;
    const Table_Texts& t = Write_Texts;
    const Access_Kind k = Access_Kind::Write;
    const int key = Key_Column(k, type);
    for (int i = 0; i < Access_Row_Count; ++i) {
        const int row = i + 1;
        const auto& c = tab.Row_Cells(i);
        if (Trim_View(c[key]).empty()) {
            break;
        }
        if (c[C::Enable] != "Y") {
            continue;
        }
        // The optional suffix is what this table needs beyond the read table: it names the
        // expected data type or the largest byte count.
        const auto fault = [&](int column, int text, std::string suffix = {}) {
            return faults.Add(Fault(k, t, row, column, text, std::move(suffix)));
        };
        if (const int text = Check_Device(c[C::Device], type, t); text && fault(C::Device, text)) {
            return;
        }
        const int object = Check_Object_Type(c[C::Object_Type], Direction_Write);
        if (object < 0 && fault(C::Object_Type, t.object_type)) {
            return;
        }
        if (!In_Range(Str_To_Int64_Def(c[C::Instance], -1), 0, Max_Object_Instance) &&
            fault(C::Instance, t.instance)) {
            return;
        }
        // A refused object type gives -1 here without a property fault, since the property cannot
        // be judged without the object.
        const int property =
            object < 0 ? -1 : Check_Property(c[C::Property], Direction_Write, object);
        if (object >= 0 && property < 0 && fault(C::Property, t.property)) {
            return;
        }
        // Needs an accepted property, which in turn needs an accepted object, so one wrong object
        // type does not set off a chain of further faults.
        if (property >= 0 && Check_Data_Type(c[C::Data_Type], object, property) < 0) {
            const std::string expected = Aspected_Data_Type_Value(object, property);
            // Text 658 is followed by the expected type, such as "Real" for an analog output.
            // Where no type is known, as for a life safety point, text 652 stands alone.
            if (!expected.empty() ? fault(C::Data_Type, 658, expected) : fault(C::Data_Type, 652)) {
                return;
            }
        }
        if (!In_Range(Num(c[C::Priority]), 0, 16) && fault(C::Priority, 653)) {
            return;
        }
        // The limit follows the data type: "Real" allows 0 to 4, so 5 is refused with text 654
        // followed by "4". A type name that is not recognised gives 255.
        const int max_bytes = Check_Num_Byte_Max(c[C::Data_Type]);
        if (!In_Range(Num(c[C::NumByte]), 0, max_bytes) &&
            fault(C::NumByte, 654, std::to_string(max_bytes))) {
            return;
        }
        if (Upper_Trim(c[C::Enable_Destination]) == "Y") {
            const int cols[3] = {C::Destination_Network, C::Destination_Length,
                                 C::Destination_Address};
            if (Check_Destination(faults, k, t, row, cols, c[C::Destination_Network],
                                  c[C::Destination_Length], c[C::Destination_Address])) {
                return;
            }
        }
        // Unlike in the read table, the poll time counts only when the row is written on a timer.
        if (Ticked(c[C::OnTimer]) && !In_Range(Num(c[C::PollTime]), 0, 100000000) &&
            fault(C::PollTime, 655)) {
            return;
        }
        if (!In_Range(Num(c[C::MaxError]), 0, 65535) && fault(C::MaxError, t.max_error)) {
            return;
        }
        float factor = 0;
        if (Ticked(c[C::IntToFloat]) && !Text_To_Float(c[C::MultiplicationFactor], sep, factor) &&
            fault(C::MultiplicationFactor, t.molt_factor)) {
            return;
        }
    }
}

void Check_Tables(Faults& faults, const Access_Table& read, const Access_Table& write, int type,
                  char decimal_separator) {
    // Any separator other than a point is taken as a comma, so the number check deals with just
    // these two.
    const char sep = decimal_separator == '.' ? '.' : ',';
    Check_Read_Table(faults, read, type, sep);
    // When only the first fault is wanted, a fault in the read table leaves the write table
    // unchecked.
    if (!faults.Stopped()) {
        Check_Write_Table(faults, write, type, sep);
    }
}

} // namespace

int Check_Object_Type(std::string_view text, int direction) {
    const std::string name = Upper_Trim(text);
    for (const Object_Rule& rule : Object_Rules) {
        if (rule.name == name) {
            // A known name is decided here and does not fall through to the number test: "Analog
            // Input" gives its code for reading and -1 for writing.
            return direction == Direction_Read || rule.write ? rule.code : -1;
        }
    }
    // Numbers are accepted for vendor types only, in both directions: "130" passes, while "2" is
    // refused because standard types must be given by name.
    const std::int32_t number = Num(text);
    return Is_Proprietary_Object(number) ? number : -1;
}

// Returns Property_Present_Value, Property_Proprietary, a small number for the named read
// properties, or -1 when refused. The table checks only look at the sign; Str_Hint_Read shows the
// small numbers to the user.
int Check_Property(std::string_view text, int direction, int object_code) {
    const std::string name = Upper_Trim(text);
    // Accepted in both directions and without looking at the object type.
    if (name == "PRESENT VALUE (85)") {
        return Property_Present_Value;
    }
    // In the write direction these names are skipped and fall to the number test at the end, which
    // refuses them.
    if (direction == Direction_Read) {
        const int o = object_code;
        if (name == "OBJECT IDENTIFIER (75)") {
            return 4;
        }
        if (name == "UNITS (117)") {
            // Multi-state and binary objects are refused here; other codes are accepted, including
            // the -1 that Str_Hint_Read may pass.
            return Any_Of(o, {OC_Multi_State_Input, OC_Multi_State_Output, OC_Binary_Input,
                              OC_Binary_Output, OC_Multi_State_Value, OC_Binary_Value})
                       ? -1
                       : 4;
        }
        if (name == "SCALE (187)") {
            return o == OC_Accumulator ? 1 : -1;
        }
        if (name == "PRESCALE (185)") {
            return o == OC_Accumulator ? 5 : -1;
        }
        if (name == "POLARITY (84)") {
            return Any_Of(o, {OC_Binary_Input, OC_Binary_Output, OC_Binary_Value}) ? 1 : -1;
        }
        if (name == "EVENT STATE (36)") {
            return 4;
        }
        if (name == "STATUS FLAGS (111)") {
            return 1;
        }
        if (name == "OBJECT TYPE (79)") {
            return 2;
        }
        if (name == "NUMBER OF STATES (74)") {
            return Any_Of(o, {OC_Multi_State_Input, OC_Multi_State_Output, OC_Multi_State_Value})
                       ? 4
                       : -1;
        }
    }
    // BACnet keeps property identifiers below 512 for the standard, so a bare number is accepted
    // from 512 up to the 22-bit limit. "85" is refused; Present Value has to be given by its full
    // name.
    return In_Range(Num(text), 512, 4194303) ? Property_Proprietary : -1;
}

// Expects the result of Check_Property as its last argument. The write table check only tests
// whether the answer is negative.
int Check_Data_Type(std::string_view text, int object_code, int property_result) {
    if (property_result != Property_Present_Value) {
        // Data types are tied to the object only for Present Value; with another property,
        // whatever the cell holds is accepted.
        return 1000;
    }
    const std::string name = Upper_Trim(text);
    const int o = object_code;
    if (name == "UNSIGNED INT" &&
        Any_Of(o, {OC_Multi_State_Output, OC_Positive_Integer_Value, OC_Multi_State_Value})) {
        return 4;
    }
    if (name == "SIGNED INT" && o == OC_Integer_Value) {
        return 4;
    }
    if (name == "REAL" && Any_Of(o, {OC_Analog_Output, OC_Analog_Value})) {
        return 4;
    }
    if (name == "DOUBLE" && o == OC_Large_Analog_Value) {
        return 8;
    }
    if (name == "ENUMERATED" && Any_Of(o, {OC_Binary_Output, OC_Binary_Value})) {
        return 1;
    }
    // The type of a vendor object's value cannot be known here, so any text is accepted for it.
    if (Is_Proprietary_Object(o)) {
        return 1;
    }
    return -1;
}

// Holds the same pairs of object and type that Check_Data_Type accepts, in the spelling shown to
// the user. The two must be changed together, or a message would recommend a type that is then
// refused.
std::string Aspected_Data_Type_Value(int object_code, int property_result) {
    if (property_result != Property_Present_Value) {
        return {};
    }
    switch (object_code) {
    case OC_Multi_State_Output:
    case OC_Multi_State_Value:
    case OC_Positive_Integer_Value:
        return "Unsigned Int";
    case OC_Analog_Output:
    case OC_Analog_Value:
        return "Real";
    case OC_Binary_Output:
    case OC_Binary_Value:
        return "Enumerated";
    case OC_Integer_Value:
        return "Signed Int";
    case OC_Large_Analog_Value:
        return "Double";
    default:
        return {};
    }
}

// The result is both the upper limit of the byte count and the number printed in its fault
// message.
int Check_Num_Byte_Max(std::string_view data_type) {
    const std::string name = Upper_Trim(data_type);
    if (name == "NULL") {
        return 0;
    }
    if (name == "BOOLEAN") {
        return 1;
    }
    if (name == "DOUBLE") {
        return 8;
    }
    if (name == "BIT STRING") {
        return 120;
    }
    if (name == "UNSIGNED INT" || name == "SIGNED INT" || name == "REAL" || name == "ENUMERATED" ||
        name == "DATE" || name == "TIME" || name == "OBJECT ID") {
        return 4;
    }
    return 255; // "OCTET STRING", "CHARACTER STRING" and anything else
}

// Returns true when the address is refused, and the message is then filled; an accepted address
// leaves it empty.
bool Check_Dest_Add(std::string_view text, int n, int row, bool read_table, std::string& message) {
    const Table_Texts& t = read_table ? Read_Texts : Write_Texts;
    const int fault = Dest_Add_Fault(text, n, t);
    message = fault ? Row_Message(t, row, fault) : std::string();
    return fault != 0;
}

Access_Check Controllo_dati(const Access_Table& read, const Access_Table& write,
                            int app_bacnet_type) {
    // Uses the separator from Get_Decimal_Separator; the overload with an explicit one does not
    // depend on that setting.
    return Controllo_dati(read, write, app_bacnet_type, Get_Decimal_Separator());
}

Access_Check Controllo_dati(const Access_Table& read, const Access_Table& write,
                            int app_bacnet_type, char decimal_separator) {
    Faults faults(false);
    Check_Tables(faults, read, write, app_bacnet_type, decimal_separator);
    // With no fault the result is a default-constructed Access_Check.
    return faults.list.empty() ? Access_Check{} : faults.list.front();
}

std::vector<Access_Check> All_Access_Faults(const Access_Table& read, const Access_Table& write,
                                            int app_bacnet_type, char decimal_separator) {
    Faults faults(true);
    Check_Tables(faults, read, write, app_bacnet_type, decimal_separator);
    // The list is a member of a local object, which a plain return would copy, so the move is
    // spelled out.
    return std::move(faults.list);
}

std::vector<Access_Check> All_Access_Faults(const Access_Table& read, const Access_Table& write,
                                            int app_bacnet_type) {
    return All_Access_Faults(read, write, app_bacnet_type, Get_Decimal_Separator());
}

std::string Str_Hint_Read(std::string_view object_type, std::string_view property) {
    if (Trim_View(object_type).empty() || Trim_View(property).empty()) {
        return {};
    }
    const int object = Check_Object_Type(object_type, Direction_Read);
    // The object may be -1 here. Properties that do not depend on it still get a hint: an unknown
    // type with "Status Flags (111)" gives "1".
    const int result = Check_Property(property, Direction_Read, object);
    // Passes on the small numbers of Check_Property, such as 5 for Prescale on an accumulator.
    // Property_Present_Value must stay outside this range, or the switch below would not be
    // reached.
    if (result >= 1 && result <= 49) {
        return std::to_string(result);
    }
    if (result == Property_Present_Value) {
        switch (object) {
        case OC_Accumulator:
        case OC_Multi_State_Input:
        case OC_Multi_State_Output:
        case OC_Analog_Input:
        case OC_Analog_Output:
        case OC_Integer_Value:
        case OC_Positive_Integer_Value:
            return "4";
        case OC_Binary_Input:
        case OC_Binary_Output:
            return "1";
        case OC_Large_Analog_Value:
            return "8";
        default:
            return {};
        }
    }
    return {};
}

} // namespace kt

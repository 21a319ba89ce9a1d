#pragma once
// The MIB module (SMIv2 text) of the family members with an SNMP side: a fixed
// part (identity, the fixed data blocks) and one object per enabled row of the
// SNMP read and write tables, plus one trap object per enabled read row.

#include "common/cp1252.h"
#include "family/description_files/maker_values.h"

#include <string>
#include <vector>

namespace kt {

/// A MIB holds at most this many entries per table.
inline constexpr int Mib_Max_Entries = 256;

/// One collected row: its description and whether its type is integer (else a
/// string).
struct Mib_Entry {
    std::string Description;
    bool Is_Int = false;
    int Row = 0; // 1-based row of its table, for messages
};

struct Mib_Entries {
    std::vector<Mib_Entry> Read;
    std::vector<Mib_Entry> Write;
};

/// Texts of the refusal of a name the module holds twice.
inline constexpr int Text_Mib_Fixed_Name = 2635; // table, row, description
inline constexpr int Text_Mib_Row_Name = 2636;   // table, row, description, table, row
inline constexpr int Text_Mib_Read_Table = 2637;
inline constexpr int Text_Mib_Write_Table = 2638;

/// Every object of the module needs a name of its own: a description may be
/// neither a name of the module's fixed part ("data", "bufferin", "trapval1",
/// "enterprises" ...) nor the name another row's object gets (its description,
/// or "bufferinval" / "bufferoutval" + its number when it has none). Names are
/// compared without regard to letter case, as MIB compilers warn about names that
/// differ only in case. The message naming the row, empty when all names differ.
std::string Check_Mib_Names(const Mib_Entries& entries);

/// The module's text (UTF-8, every line ending in CR LF).
std::string Mib_Text(const Mib_Entries& entries, const Maker_Values& maker);

/// The module's bytes (Windows-1252).
inline Encoded_Text Mib_File(const Mib_Entries& entries, const Maker_Values& maker) {
    return Utf8_To_Cp1252(Mib_Text(entries, maker));
}

} // namespace kt

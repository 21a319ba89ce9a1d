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
};

struct Mib_Entries {
    std::vector<Mib_Entry> Read;
    std::vector<Mib_Entry> Write;
};

/// The module's text (UTF-8, every line ending in CR LF).
std::string Mib_Text(const Mib_Entries& entries, const Maker_Values& maker);

/// The module's bytes (Windows-1252).
inline Encoded_Text Mib_File(const Mib_Entries& entries, const Maker_Values& maker) {
    return Utf8_To_Cp1252(Mib_Text(entries, maker));
}

} // namespace kt

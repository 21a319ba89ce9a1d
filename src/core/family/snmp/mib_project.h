#pragma once
// Collecting the MIB entries from a configuration's SNMP_Trap.xml.

#include "family/snmp/mib_writer.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kt {

/// The enabled rows of both tables, in file order: every `row` element of
/// SNMP_Trap_Read (then SNMP_Trap_Write) below the root whose Enable attribute is
/// "Y" in any letter case gives its Description (empty when missing) and whether
/// its Type is "INT" in any letter case. A missing file gives no entries. A file
/// that cannot be loaded, that lacks one of the two table elements, or that has
/// more than Mib_Max_Entries enabled rows in a table gives no entries and a
/// message.
std::optional<Mib_Entries> Collect_Mib_Entries(const std::filesystem::path& file_snmp_trap,
                                               std::string& error);

} // namespace kt

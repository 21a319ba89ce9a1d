/*
 * Turns an SNMP_Trap.xml file into the list of objects a MIB module will hold. Read_SNMP_Trap_Rows
 * loads the raw rows, Collect_Table keeps the enabled ones of the read table and then of the write
 * table, and Check_Mib_Names has the last word on the result. The first step that fails ends the
 * work, and its message in `error` is what the caller gets.
 */
#include "family/snmp/mib_project.h"

#include "common/text.h"
#include "family/snmp/snmp_trap.h"
#include "texts/text_table.h"

namespace kt {
namespace {

using family::Raw_Row;

/// The entries of one table: its `row` elements whose Enable is "Y" in any letter
/// case (a row without Enable is not taken).
bool Collect_Table(const std::vector<Raw_Row>& rows, int enable, int type, int description,
                   const std::filesystem::path& file, const std::string& element,
                   std::vector<Mib_Entry>& entries, std::string& error) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Raw_Row& row = rows[r];
        const auto& en = row.cells[static_cast<std::size_t>(enable)];
        if (row.name != "row" || !en || Upper_Ascii(*en) != "Y") {
            continue;
        }
        // Tested before the push, so the 256th enabled row still fits and the 257th is refused;
        // disabled rows do not count.
        if (entries.size() == static_cast<std::size_t>(Mib_Max_Entries)) {
            error = file.string() + ", " + element + Txt(2416);
            return false;
        }
        const auto& t = row.cells[static_cast<std::size_t>(type)];
        const auto& d = row.cells[static_cast<std::size_t>(description)];
        // Row counts the skipped rows too: if rows 1 and 2 are disabled, the entry from row 3 is
        // the first in `entries` but carries Row 3.
        entries.push_back(
            Mib_Entry{d.value_or(""), t && Upper_Ascii(*t) == "INT", static_cast<int>(r) + 1});
    }
    return true;
}

} // namespace

std::optional<Mib_Entries> Collect_Mib_Entries(const std::filesystem::path& file_snmp_trap,
                                               std::string& error) {
    using family::SNMP_Read_Col;
    using family::SNMP_Write_Col;
    family::SNMP_Raw_Tables tables;
    // A missing file counts as success with empty tables, so it passes on and ends in an empty
    // result.
    if (!family::Read_SNMP_Trap_Rows(file_snmp_trap, tables, error)) {
        return std::nullopt;
    }
    const family::File& file = family::SNMP_Trap_File();
    Mib_Entries entries;
    if (!Collect_Table(tables.read, SNMP_Read_Col::Enable, SNMP_Read_Col::Type,
                       SNMP_Read_Col::Description, file_snmp_trap,
                       file.tables[family::SNMP_Read_Table].element, entries.Read, error) ||
        !Collect_Table(tables.write, SNMP_Write_Col::Enable, SNMP_Write_Col::Type,
                       SNMP_Write_Col::Description, file_snmp_trap,
                       file.tables[family::SNMP_Write_Table].element, entries.Write, error)) {
        return std::nullopt;
    }
    // A name given twice redefines an object: MIB compilers refuse the module.
    error = Check_Mib_Names(entries);
    if (!error.empty()) {
        return std::nullopt;
    }
    return entries;
}

} // namespace kt

#pragma once
// The SNMP trap tables and SNMP_Trap.xml: a read table (values offered over
// SNMP, with the conditions that send a trap) and a write table (values an SNMP
// manager may write), 256 rows each, keyed by Community Name.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "family/common/table_file.h"

namespace kt::family {

inline constexpr int SNMP_Row_Count = 256;
/// Bytes of the exchange array offered in the Position lists (reading, writing).
inline constexpr int NByte_IN = 1024;
inline constexpr int NByte_OUT = 1024;

/// Columns of the read table, in file order.
struct SNMP_Read_Col {
    enum : int {
        Enable,
        Community_Name,
        Type,
        On_Change,
        On_Command,
        On_Timer,
        Time,
        Position,
        Bit,
        NumBits,
        Description,
        IP_Address,
        Conversion,
        Mnemonic,
        Count
    };
};

/// Columns of the write table, in file order.
struct SNMP_Write_Col {
    enum : int {
        Enable,
        Community_Name,
        Type,
        Position,
        Bit,
        NumBits,
        Description,
        Conversion,
        Mnemonic,
        Count
    };
};

/// SNMP_Trap.xml: document element SNMP_Trap with SNMP_Trap_Read and then
/// SNMP_Trap_Write. Both table elements are needed: without one (or when the
/// file is not well-formed) the file cannot be loaded at all. A missing
/// attribute loads as its default: Enable "Y", On Change, On CMD and On Timer
/// "N", Conversion "None", every other column empty.
const File& SNMP_Trap_File();

inline constexpr int SNMP_Read_Table = 0;
inline constexpr int SNMP_Write_Table = 1;

/// The character rule of a community name (`check_type` 0: letters and digits)
/// or a description (1: a lower-case letter first, then letters and digits).
/// True when the text BREAKS the rule; an empty text passes.
bool Check_Error_CommName_Desc(std::string_view text, int check_type);

/// The checks of OK: the first message, empty when both tables pass. The
/// Conversion columns are checked only while they are shown (never in this
/// model).
std::string SNMP_Trap_Check(const File_Data& data, bool conversion_shown = false);

/// The rows of SNMP_Trap.xml as the file gives them (see Raw_Rows), for readers
/// with rules of their own such as the MIB generator. False, with a message,
/// when the file exists but cannot be read or lacks a table element; a missing
/// file gives true, no rows and `missing` set.
struct SNMP_Raw_Tables {
    std::vector<Raw_Row> read;  // cells in SNMP_Read_Col order
    std::vector<Raw_Row> write; // cells in SNMP_Write_Col order
};
bool Read_SNMP_Trap_Rows(const std::filesystem::path& path, SNMP_Raw_Tables& tables,
                         std::string& error, bool* missing = nullptr);

} // namespace kt::family

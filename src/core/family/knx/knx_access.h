#pragma once
// The KNX access table: the telegrams the gateway sends (512 rows, keyed by
// Source Add) in KNX_SetAccess.xml, whose receiving table is always empty.

#include <string>

#include "family/common/table_file.h"

namespace kt::family {

inline constexpr int KNX_Row_Count = 512;

struct KNX_Col {
    enum : int {
        Enable,
        Source_Address,
        Destination_Address,
        APCI,
        Priority,
        Format,
        Extended,
        ReTest,
        On_Command,
        On_Change,
        On_Timer,
        Poll_Time,
        Position,
        Bit_Mode,
        Length,
        Mnemonic,
        Count
    };
};

/// KNX_SetAccess.xml: document element BACnet_to_KNX, the comment
/// "SW_VERSION = 1.004" after it, KNX_in_Read (always empty) and KNX_in_Write.
/// Loading: a missing Enable gives "Y", On_Command and On_Timer "N", Format
/// "None"; a Priority that is missing or not exactly System, Urgent, Normal or
/// Low gives "Normal"; a row without any other attribute cannot be loaded.
const File& KNX_Access_File();
inline constexpr int KNX_Write_Table = 1;

/// The checks of OK: the first message, empty when every row passes.
std::string KNX_Access_Check(const File_Data& data);

} // namespace kt::family

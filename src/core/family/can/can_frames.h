#pragma once
// The CAN frame tables: the frames the converter receives (CAN_Receive_Frames.xml)
// and transmits (CAN_Send_Frames.xml), 512 rows each, keyed by CobID, with the
// data-area position of each data byte.

#include <string>

#include "family/common/table_file.h"

namespace kt::family {

inline constexpr int CAN_Row_Count = 512;
/// Positions of the data area run from 0 to MAX_Byte - 1.
inline constexpr int MAX_Byte = 1440;
inline constexpr const char* CAN_Type_11_Bits = "2.0A (11 bits)";
inline constexpr const char* CAN_Type_29_Bits = "2.0B (29 bits)";

struct CAN_Receive_Col {
    enum : int { Enable, COBID, CAN_Type, Dim, TimeOut, Byte1, Mnemonic = Byte1 + 8, Count };
};
struct CAN_Transmit_Col {
    enum : int {
        Enable,
        COBID,
        CAN_Type,
        Dim,
        OnChange,
        OnTimer,
        Time,
        Byte1,
        Mnemonic = Byte1 + 8,
        Count
    };
};

/// CAN_Receive_Frames.xml: document element Receive_Frames holding the rows
/// themselves; a missing attribute loads as an empty cell.
const File& CAN_Receive_File();
/// CAN_Send_Frames.xml: document element Transmit_Frames. A missing OnChange
/// loads as "Y", a missing OnTimer as "N", a missing Time as "0" when the
/// row's OnTimer is "Y" and empty otherwise.
const File& CAN_Transmit_File();

/// The checks of OK over the enabled rows: the first message, empty when all pass.
std::string CAN_Receive_Check(const File_Data& data);
std::string CAN_Transmit_Check(const File_Data& data);

} // namespace kt::family

#pragma once
// The NMEA 2000 and J1939 frame tables: which parameter groups (PGNs) the gateway
// receives and which bytes of each it keeps, and which it transmits, how and when.
// One table of 250 rows per file; the root holds one `row` per entry.
//
//   NMEA_2000_Receive.xml   Receive_NMEA_2000   PGN SA TP FP TP_Start TP_NByte Delete Mnemonic
//   J1939_Receive.xml       Receive_J1939       DP PGN SA TP TP_Start TP_NByte Delete Mnemonic
//   NMEA_2000_Transmit.xml  Transmit_NMEA_2000  Priority PGN SA FP TP_NByte On_Request
//                                               On_Data_Change On_Timer SendTimer Mnemonic
//   J1939_Transmit.xml      Transmit_J1939      Priority DP PGN SA TP_NByte On_Request
//                                               On_Data_Change On_Timer SendTimer Mnemonic
//
// Check boxes hold "Y" or "N" and only "Y" counts as ticked. The check of a table
// ends at the first row whose PGN is empty (a blank is not empty); saving ends at
// the first row whose PGN (receive) or Priority (transmit) is blank, so transmit
// rows with a priority and no PGN are saved unchecked.

#include <string>

#include "family/common/table_file.h"

namespace kt::family {

/// The bytes the entries of one table may take together.
inline constexpr int Frame_Byte_Budget = 1440;

struct NMEA_Receive_Col {
    enum : int { PGN, SA, TP, FP, TP_Start, TP_NByte, Delete, Mnemonic, Count };
};
struct J1939_Receive_Col {
    enum : int { DP, PGN, SA, TP, TP_Start, TP_NByte, Delete, Mnemonic, Count };
};
struct NMEA_Transmit_Col {
    enum : int {
        Priority, PGN, SA, FP, TP_NByte, On_Request, On_Data_Change, On_Timer, SendTimer, Mnemonic,
        Count
    };
};
struct J1939_Transmit_Col {
    enum : int {
        Priority, DP, PGN, SA, TP_NByte, On_Request, On_Data_Change, On_Timer, SendTimer, Mnemonic,
        Count
    };
};

/// A missing check box loads as "N", every other missing attribute as empty; a
/// J1939 transmit Num Byte that is missing or empty loads as "8".
const File& NMEA_Receive_File();
const File& J1939_Receive_File();
const File& NMEA_Transmit_File();
const File& J1939_Transmit_File();

/// Controllo_Dati of each window: the first message, empty when all pass.
std::string NMEA_Receive_Check(const File_Data& data);
std::string J1939_Receive_Check(const File_Data& data);
std::string NMEA_Transmit_Check(const File_Data& data);
std::string J1939_Transmit_Check(const File_Data& data);

} // namespace kt::family

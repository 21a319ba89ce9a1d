#pragma once
// The CANopen access tables: the object dictionary entries the converter serves
// as an SDO server, the SDO transfers it makes as a client on other nodes, and the
// PDOs it receives and transmits, each mapped onto positions 0..1439 of the
// converter's data area. One file per window, two tables per file:
//
//   CANopen_SDO_Server.xml  BACnet_Master_to_CANopen_SDO_Server  SDO_Read, SDO_Write  500 rows
//   CANopen_SDO_Client.xml  BACnet_Master_to_CANopen_SDO_Client  SDO_Read, SDO_Write  256 rows
//   CANopen_PDO_Access.xml  BACnet_Master_to_CANopen_PDO_Access  Receive_PDO, Transmit_PDO  30 rows
//
// The first column of each table is its key; there is no Enable column. A missing
// attribute loads as an empty cell. No declaration, no comment.

#include <string>

#include "family/common/table_file.h"

namespace kt::family {

/// Columns of both SDO server tables.
struct SDO_Server_Col {
    enum : int { Index, SubIndex, NByte, Address_B1, Address_B2, Address_B3, Address_B4, Mnemonic, Count };
};

/// Columns of the SDO client tables: the write table has On_Change after
/// Poll_Time, so its address columns and Mnemonic lie one further.
struct SDO_Client_Col {
    enum : int { Device_ID, Index, SubIndex, NByte, Poll_Time };
    static constexpr int On_Change = 5; // write table only
    static constexpr int Address(bool write, int byte) { return 5 + (write ? 1 : 0) + byte - 1; }
};

/// Columns of the PDO tables: after the eight addresses the receive table has
/// TimeOut, the transmit table Send_Time and On_Change, then Mnemonic.
struct PDO_Col {
    enum : int { COB_ID, Dimension, TimeOut = 10, Send_Time = 10, On_Change = 11 };
    static constexpr int Address(int byte) { return 2 + byte - 1; }
};

inline constexpr int CANopen_First_Table = 0;
inline constexpr int CANopen_Second_Table = 1;

const File& SDO_Server_File();
const File& SDO_Client_File();
const File& PDO_Access_File();

/// The checks of OK: the whole first table, then the whole second, row by row over
/// the content; the first message, empty when all pass.
std::string SDO_Server_Check(const File_Data& data);
std::string SDO_Client_Check(const File_Data& data);
std::string PDO_Access_Check(const File_Data& data);

} // namespace kt::family

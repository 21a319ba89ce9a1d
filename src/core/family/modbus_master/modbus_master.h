#pragma once
// The Modbus master access tables: a read and a write table of 2000 rows each,
// in Modbus_Master_Access.xml (RTU master) or Modbus_TCP_Master_Access.xml (TCP
// master, whose rows also name the server's IP address and port).

#include <string>

#include "family/common/table_file.h"

namespace kt::family {

inline constexpr int Modbus_Master_Row_Count = 2000;

/// Modbus_Master_Access.xml: document element BACnet_Master_to_Modbus_Master,
/// tables Modbus_Read and Modbus_Write; Slave_ID is the key. Every attribute is
/// needed: a row without one cannot be loaded.
const File& Modbus_Master_File();
/// Modbus_TCP_Master_Access.xml: document element
/// BACnet_Master_to_Modbus_TCP_Master; IP_Address and Port lead each row and
/// IP_Address is the key.
const File& Modbus_TCP_Master_File();

/// The checks of OK, read table first: the first message ("Error row " + row
/// number + rule), empty when every row passes.
std::string Modbus_Master_Check(const File_Data& data);
std::string Modbus_TCP_Master_Check(const File_Data& data);

/// The last byte of the data area a row uses: 2 bytes per point from Position
/// for a register type; for a bit type the points packed from Start Bit of the
/// Position byte on.
long long Modbus_Last_Byte(bool bit_type, long long position, long long npoint,
                           long long start_bit);

} // namespace kt::family

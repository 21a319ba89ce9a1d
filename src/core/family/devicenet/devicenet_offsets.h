#pragma once
// The DeviceNet master's byte offsets, DeviceNet_Master_Define_Offset.xml.
//
// For each slave of the network list (DeviceNet_Master_Network.xml, in list order)
// every input and output byte gets its place in the converter's 1440-byte exchange
// array ("None" or 0..1439) and a mnemonic. The file does not name the slave: root
// Define_Offset holds one Nodo_DNET per slave in list order, each a ByteIN and then
// a ByteOUT element with one `row` (Offset, Mnemonic) per byte in byte order; the
// k-th Nodo_DNET belongs to the k-th slave of the list. Each showing of the window
// rebuilds the slaves from the two files, so a slave whose byte counts grew keeps
// the bytes it had and gets "None" for the new ones.
//
// What cannot be loaded (a slave whose ID or byte counts are not integers, a
// Nodo_DNET without ByteIN or ByteOUT, a byte row without Offset or Mnemonic, a
// document that is not well-formed) keeps the window closed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "family/common/table_file.h"

namespace kt::family {

inline constexpr const char* DeviceNet_Offset_File_Name = "DeviceNet_Master_Define_Offset.xml";
inline constexpr const char* Offset_None = "None";
inline constexpr int Exchange_Array_Size = 1440;

/// One slave: its node address and byte counts (kept in 8, 16 and 16 bits, as the
/// device takes them) and the offset and mnemonic of each input and output byte.
struct TSlave_DN {
    std::uint8_t ID = 0;
    std::uint16_t ByteIN = 0;
    std::uint16_t ByteOUT = 0;
    std::vector<std::string> SL_ByteIN;
    std::vector<std::string> SL_ByteIN_M;
    std::vector<std::string> SL_ByteOUT;
    std::vector<std::string> SL_ByteOUT_M;
};

/// The slaves, and the texts of the network list as the slave table shows them
/// (ID, NB_IN, NB_OUT, Mnemonic of each row element).
struct DeviceNet_Offsets {
    std::vector<Row> slave_rows;
    std::vector<TSlave_DN> slaves;
};

/// The Offset items of the byte tables: "None", "0" .. "1439".
std::vector<std::string> Offset_Items();

/// Load_Slave_DN: the slaves of the network file, every byte "None" with an empty
/// mnemonic. A missing file gives no slaves.
Load_Result Load_Slave_DN(const std::filesystem::path& network_file, DeviceNet_Offsets& dn);

/// Load_Offset_Slave_DN: the offsets file over the loaded slaves; Nodo_DNET
/// elements beyond the slaves and rows beyond a slave's byte counts are ignored.
Load_Result Load_Offset_Slave_DN(const std::filesystem::path& offset_file, DeviceNet_Offsets& dn);

/// Both loads, as each showing of the window does them; stops at the first fault.
Load_Result Load_DeviceNet_Offsets(const std::filesystem::path& network_file,
                                   const std::filesystem::path& offset_file,
                                   DeviceNet_Offsets& dn);

/// Check_Data: no two output bytes on one array position (input bytes may share
/// one). Slave by slave in list order, output byte by output byte: an offset that
/// is not an integer ("None") or is negative is skipped, one beyond the array is
/// refused. The message of the first fault, empty when all pass.
std::string Check_Data(const DeviceNet_Offsets& dn);

/// The document Save_Offset_Slave_DN writes.
void Build_Offset_Document(const DeviceNet_Offsets& dn, pugi::xml_document& doc);
std::string Offset_File_Text(const DeviceNet_Offsets& dn);

/// Save_Offset_Slave_DN: writes the file atomically.
bool Save_Offset_Slave_DN(const std::filesystem::path& file, const DeviceNet_Offsets& dn,
                          std::string* error = nullptr);

} // namespace kt::family

#pragma once
// The two configuration images the device receives: bank 1 (general parameters,
// 2048 bytes ending in a byte-sum checksum) and bank 2 (one 48-byte record per
// enabled BACnet read or write row). Every field is written and read byte by byte,
// little-endian unless a field says otherwise; nothing is copied from memory as a
// struct, so the images do not depend on the host's layout or byte order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace kt {

inline constexpr std::size_t General_Param_Block_Size = 476;
inline constexpr std::size_t Bank1_Size = 2048;
inline constexpr std::size_t Bank1_Checksum_Offset = 2044;
inline constexpr std::size_t Access_Record_Size = 48;
inline constexpr std::size_t Max_Access_Records = 1024;

/// Hint for showing a field to a person; the bytes do not depend on it.
enum class Field_Show { Number, Hex, Dotted, Text, Bytes };

/// The general parameters: image bytes 0..343, then 1912..2043 (reserved, zero).
struct General_Param_Block {
    using Bytes4 = std::array<std::uint8_t, 4>;

    std::uint32_t Fixed_125000 = 125000;         // 0
    std::uint32_t Modbus_Slave_Baud = 9600;      // 12, bit/s
    std::uint16_t Modbus_Slave_Parity = 0;       // 18
    std::uint32_t Modbus_Slave_ID_Dev = 1;       // 24
    Bytes4 IP_Address{192, 168, 0, 10};          // 40, first octet first
    Bytes4 Subnet_Mask{255, 255, 255, 0};        // 44
    Bytes4 Gateway{255, 255, 255, 255};          // 48
    std::uint16_t Fixed_10000 = 10000;           // 52
    std::uint16_t Fixed_10001_A = 10001;         // 54
    std::uint16_t Fixed_10001_B = 10001;         // 56
    std::uint32_t Modbus_Slave_Baud_Copy = 9600; // 60
    std::uint16_t Modbus_Slave_Parity_Copy = 0;  // 66
    std::array<std::uint8_t, 16> Device_Name{};  // 80, zero padded
    Bytes4 Mode_Flags{0x00, 0x40, 0x10, 0x00};   // 96
    std::uint32_t Fixed_52000 = 0x52000;         // 252
    std::uint8_t MSTP_MAC_Address = 0;           // 256
    std::uint8_t MSTP_Max_Master = 0;            // 257
    std::uint8_t MSTP_Max_Info_Frames = 0;       // 258
    std::uint32_t Record_Count = 0;              // 260
    std::uint32_t Polling_Timeout = 10;          // 264, units of 0.1 ms
    std::uint32_t MSTP_Baud = 9600;              // 300, bit/s
    std::uint16_t MSTP_Parity = 0;               // 306
    std::uint16_t UDP_Port = 47808;              // 312
    std::uint32_t Device_Instance = 0;           // 316
    Bytes4 Fixed_Address_A{192, 168, 0, 11};     // 320
    Bytes4 Fixed_Address_B{255, 255, 255, 0};    // 324
    Bytes4 Fixed_Address_C{255, 255, 255, 255};  // 328

    bool operator==(const General_Param_Block&) const = default;
};

/// One access record of bank 2.
struct Access_Record {
    std::array<std::uint8_t, 8> Remote_Address{};      // 0
    std::uint8_t Service = 0;                          // 8: 12 read, 15 write
    std::uint8_t Data_Type = 0;                        // 9
    std::uint8_t Priority = 0;                         // 10
    std::uint8_t Num_Byte = 0;                         // 11
    std::uint8_t Access_Flags = 0;                     // 12
    std::uint8_t Start_Bit = 0;                        // 13
    std::uint8_t Options = 0;                          // 14
    std::uint16_t Property = 0;                        // 16
    std::uint16_t Object_Type = 0;                     // 18
    std::uint16_t Max_Error = 0;                       // 20
    std::uint16_t Position = 0;                        // 22
    std::uint32_t Poll_Time = 0;                       // 24, ms
    std::uint32_t Instance = 0;                        // 28
    std::uint16_t Destination_Network = 0;             // 32
    std::uint8_t Destination_Length = 0;               // 34
    std::array<std::uint8_t, 8> Destination_Address{}; // 35
    float Factor = 1.0f;                               // 44, IEEE-754 single

    bool operator==(const Access_Record&) const = default;
};

// Service codes and option / flag bits of an access record.
inline constexpr std::uint8_t Service_Read_Property = 12;
inline constexpr std::uint8_t Service_Write_Property = 15;
inline constexpr std::uint8_t Option_Swap = 0x01;
inline constexpr std::uint8_t Option_Destination = 0x02;
inline constexpr std::uint8_t Option_Factor = 0x04;
inline constexpr std::uint8_t Flag_On_Change = 0x10;

/// Calls f(name, offset, field, show) for every named field of the block, in image
/// order. `field` is a reference to the member (uint8_t, uint16_t, uint32_t or a
/// byte array). Used to write, read and show the image from one table.
template <class Block, class F>
requires std::is_same_v<std::remove_const_t<Block>, General_Param_Block>
void Visit_Fields(Block& b, F&& f) {
    f("Fixed_125000", 0, b.Fixed_125000, Field_Show::Number);
    f("Modbus_Slave_Baud", 12, b.Modbus_Slave_Baud, Field_Show::Number);
    f("Modbus_Slave_Parity", 18, b.Modbus_Slave_Parity, Field_Show::Number);
    f("Modbus_Slave_ID_Dev", 24, b.Modbus_Slave_ID_Dev, Field_Show::Number);
    f("IP_Address", 40, b.IP_Address, Field_Show::Dotted);
    f("Subnet_Mask", 44, b.Subnet_Mask, Field_Show::Dotted);
    f("Gateway", 48, b.Gateway, Field_Show::Dotted);
    f("Fixed_10000", 52, b.Fixed_10000, Field_Show::Number);
    f("Fixed_10001_A", 54, b.Fixed_10001_A, Field_Show::Number);
    f("Fixed_10001_B", 56, b.Fixed_10001_B, Field_Show::Number);
    f("Modbus_Slave_Baud_Copy", 60, b.Modbus_Slave_Baud_Copy, Field_Show::Number);
    f("Modbus_Slave_Parity_Copy", 66, b.Modbus_Slave_Parity_Copy, Field_Show::Number);
    f("Device_Name", 80, b.Device_Name, Field_Show::Text);
    f("Mode_Flags", 96, b.Mode_Flags, Field_Show::Hex);
    f("Fixed_52000", 252, b.Fixed_52000, Field_Show::Hex);
    f("MSTP_MAC_Address", 256, b.MSTP_MAC_Address, Field_Show::Number);
    f("MSTP_Max_Master", 257, b.MSTP_Max_Master, Field_Show::Number);
    f("MSTP_Max_Info_Frames", 258, b.MSTP_Max_Info_Frames, Field_Show::Number);
    f("Record_Count", 260, b.Record_Count, Field_Show::Number);
    f("Polling_Timeout", 264, b.Polling_Timeout, Field_Show::Number);
    f("MSTP_Baud", 300, b.MSTP_Baud, Field_Show::Number);
    f("MSTP_Parity", 306, b.MSTP_Parity, Field_Show::Number);
    f("UDP_Port", 312, b.UDP_Port, Field_Show::Number);
    f("Device_Instance", 316, b.Device_Instance, Field_Show::Number);
    f("Fixed_Address_A", 320, b.Fixed_Address_A, Field_Show::Dotted);
    f("Fixed_Address_B", 324, b.Fixed_Address_B, Field_Show::Dotted);
    f("Fixed_Address_C", 328, b.Fixed_Address_C, Field_Show::Dotted);
}

/// The same for an access record (offsets within the record). The factor is a float.
template <class Record, class F>
requires std::is_same_v<std::remove_const_t<Record>, Access_Record>
void Visit_Fields(Record& r, F&& f) {
    f("Remote_Address", 0, r.Remote_Address, Field_Show::Bytes);
    f("Service", 8, r.Service, Field_Show::Number);
    f("Data_Type", 9, r.Data_Type, Field_Show::Number);
    f("Priority", 10, r.Priority, Field_Show::Number);
    f("Num_Byte", 11, r.Num_Byte, Field_Show::Number);
    f("Access_Flags", 12, r.Access_Flags, Field_Show::Hex);
    f("Start_Bit", 13, r.Start_Bit, Field_Show::Number);
    f("Options", 14, r.Options, Field_Show::Hex);
    f("Property", 16, r.Property, Field_Show::Number);
    f("Object_Type", 18, r.Object_Type, Field_Show::Number);
    f("Max_Error", 20, r.Max_Error, Field_Show::Number);
    f("Position", 22, r.Position, Field_Show::Number);
    f("Poll_Time", 24, r.Poll_Time, Field_Show::Number);
    f("Instance", 28, r.Instance, Field_Show::Number);
    f("Destination_Network", 32, r.Destination_Network, Field_Show::Number);
    f("Destination_Length", 34, r.Destination_Length, Field_Show::Number);
    f("Destination_Address", 35, r.Destination_Address, Field_Show::Bytes);
    f("Factor", 44, r.Factor, Field_Show::Number);
}

/// The 476 bytes of the block: image bytes 0..343 followed by the 132 reserved
/// bytes of offsets 1912..2043 (all zero).
std::array<std::uint8_t, General_Param_Block_Size> Serialise_Block(const General_Param_Block& b);

/// Sum of the bytes at offsets 0..2043 of a bank 1 image.
std::uint32_t Bank1_Checksum(std::span<const std::uint8_t> image);

/// Writes the 2048-byte bank 1 image (block, zero padding, checksum) into `out`,
/// which is resized to 2048.
void Serialise_Bank1(const General_Param_Block& b, std::vector<std::uint8_t>& out);

/// Writes the 48 bytes of a record at `out` (which must hold 48 bytes).
void Serialise_Record(const Access_Record& r, std::uint8_t* out);

/// Bank 2 image: the records one after the other.
void Serialise_Bank2(std::span<const Access_Record> records, std::vector<std::uint8_t>& out);

/// Reading an image back (inspection, tests). Bank 1 must be 2048 bytes and bank 2
/// a multiple of 48; otherwise an empty optional and a message.
struct Bank1_Contents {
    General_Param_Block block;
    std::uint32_t stored_checksum = 0;
    std::uint32_t computed_checksum = 0;
    /// Offsets of the reserved and padding bytes that are not zero.
    std::vector<std::size_t> nonzero_reserved;
};
std::optional<Bank1_Contents> Parse_Bank1(std::span<const std::uint8_t> image, std::string* error);
std::optional<std::vector<Access_Record>> Parse_Bank2(std::span<const std::uint8_t> image,
                                                      std::string* error);

} // namespace kt

#pragma once
// The communication settings of a configuration and their file ParGen.xml:
//
//   <Par_Gen>
//     <BACnet_Master_Type>0</BACnet_Master_Type>
//     ... the 29 elements in the order of ParGen_Fields() ...
//   </Par_Gen>
//   <!--SW_VERSION = 1.203-->
//
// Reading is tolerant: a missing file or element takes its default, the order of
// the elements does not matter and unknown elements are ignored.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kt {

/// Fixed lists of the drop-down boxes; the items are the same in every language.
inline constexpr std::array<const char*, 2> BACnet_Type_Items{"BACnet/IP", "BACnet MS/TP"};
inline constexpr std::array<const char*, 8> Baud_Rate_Items{"1200",  "2400",  "4800",  "9600",
                                                            "19200", "38400", "57600", "115200"};
inline constexpr std::array<const char*, 3> Parity_Items{"NONE", "ODD", "EVEN"};
inline constexpr std::array<const char*, 2> Serial_Line_Items{"RS232", "RS485"};

inline constexpr int BACnet_Type_IP = 0;
inline constexpr int BACnet_Type_MS_TP = 1;

/// One field per element of ParGen.xml, named like the element. Texts are kept
/// exactly as typed; list indices are positions in the fixed lists (-1: none).
struct ParGen_Settings {
    int BACnet_Master_Type = 0;
    std::string BACnet_Master_IP1 = "192";
    std::string BACnet_Master_IP2 = "168";
    std::string BACnet_Master_IP3 = "0";
    std::string BACnet_Master_IP4 = "10";
    std::string BACnet_Master_SM1 = "255";
    std::string BACnet_Master_SM2 = "255";
    std::string BACnet_Master_SM3 = "255";
    std::string BACnet_Master_SM4 = "0";
    bool BACnet_Master_EN_GAT = false;
    std::string BACnet_Master_GAT1 = "192";
    std::string BACnet_Master_GAT2 = "168";
    std::string BACnet_Master_GAT3 = "0";
    std::string BACnet_Master_GAT4 = "1";
    std::string BACnet_Master_Port = "47808";
    std::string BACnet_Master_IP_Device_Name = "devicename1";
    std::string BACnet_Master_Dev_Instance = "0";
    std::string BACnet_Master_TimeOut_Polling = "2000";
    int BACnet_Master_Ser_Baud = 0;
    int BACnet_Master_Ser_Par = 0;
    std::string BACnet_Master_Ser_Device_Name = "devicename1";
    std::string BACnet_Master_Ser_MAC_Address = "0";
    std::string BACnet_Master_Ser_Max_Master = "1";
    std::string BACnet_Master_Ser_Max_Info_Frames = "1";
    std::string BACnet_Master_Ser_Dev_Instance = "0";
    int Modbus_Slave_Serial = 0;
    int Modbus_Slave_Baud = 0;
    int Modbus_Slave_Par = 0;
    std::string Modbus_Slave_ID_Dev = "1";

    bool operator==(const ParGen_Settings&) const = default;
};

enum class ParGen_Kind { Text, List_Index, Flag };

/// Description of one field: its element name, its kind and where it lives in
/// the record. Exactly one of the three member pointers is set.
struct ParGen_Field {
    const char* Name;
    ParGen_Kind Kind;
    int List_Size; // items of the fixed list (list indices only)
    std::string ParGen_Settings::*Text;
    int ParGen_Settings::*Index;
    bool ParGen_Settings::*Flag;
};

inline constexpr int ParGen_Field_Count = 29;

/// The 29 fields in file order.
const std::array<ParGen_Field, ParGen_Field_Count>& ParGen_Fields();

/// Every field at its default (the record of a missing file).
ParGen_Settings Default_ParGen();

/// Reads the file at `path`. A missing file gives Default_ParGen(). A file that
/// cannot be read or is not well-formed gives no record and a message naming
/// the file, the parser's description, line and column.
std::optional<ParGen_Settings> Read_ParGen(const std::filesystem::path& path, std::string& error);

/// The document text Write_ParGen stores (no XML declaration).
std::string ParGen_To_Xml(const ParGen_Settings& settings);

/// Replaces the file at `path` atomically; false and a message when it cannot.
bool Write_ParGen(const ParGen_Settings& settings, const std::filesystem::path& path,
                  std::string& error);

/// True when `name` holds a character other than "0".."9" and "a".."z"
/// (true means wrong). A name without characters passes.
bool Check_Device_Name(std::string_view name);

/// Checks the values the chosen BACnet type uses and the Modbus slave address,
/// in a fixed order, and returns the text of the first failing check; empty
/// when every check passes.
std::string Controllo_Dati(const ParGen_Settings& settings);

/// The text-table index of the first failing check of Controllo_Dati, 0 when
/// every check passes. Windows decide by the index, so that a language file
/// with an empty text cannot turn a failing check into a silent pass.
int Controllo_Dati_Text(const ParGen_Settings& settings);

} // namespace kt

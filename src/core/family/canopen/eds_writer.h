#pragma once
// The CANopen electronic data sheet (EDS 4.0) of the family members with a
// CANopen slave side: the fixed communication objects, a communication, mapping
// and data object per configured PDO, and a manufacturer object per object
// dictionary index of the SDO server table.

#include "common/cp1252.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kt {

/// An EDS holds at most this many PDOs per direction (one name each).
inline constexpr int Eds_Max_Pdos = 30;

struct Eds_Pdo {
    std::int32_t Cob_Id = 0;
    std::int32_t Dimension = 8;
};

/// One row of the SDO server tables, its numbers already converted.
struct Eds_Sdo_Row {
    std::int32_t Index = 0;
    std::int32_t Sub_Index = 0;
    std::int32_t NByte = 0;
};

struct Eds_Input {
    std::vector<Eds_Pdo> Receive;  // RPDOs
    std::vector<Eds_Pdo> Transmit; // TPDOs
    std::vector<Eds_Sdo_Row> Sdo_Read;
    std::vector<Eds_Sdo_Row> Sdo_Write;
};

/// Date and time written into the file.
struct Eds_Stamp {
    int Year = 2000;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
};

struct SDO_Sub_Type {
    std::uint8_t Sub = 0;
    std::uint8_t Quantity = 0;
    bool Readonly = true;
    std::string Mnemonic;
};

struct SDO_Index {
    std::uint16_t Index = 0;
    std::vector<SDO_Sub_Type> Sub_Indexs;
};

/// The index list: one entry per index in the order of first appearance (read
/// rows before write rows), every row one sub-entry (duplicates kept), the
/// sub-entries of each index sorted by sub-index, equal ones in row order.
std::vector<SDO_Index> Build_Index_List(const std::vector<Eds_Sdo_Row>& sdo_read,
                                        const std::vector<Eds_Sdo_Row>& sdo_write);

/// Text of the refusal of two rows that give one object (index, sub-index, first
/// table, its row, second table, its row).
inline constexpr int Text_Eds_Same_Object = 2634;

/// Every object of an EDS file is one section, so no two SDO server rows may
/// give the same index and sub-index (as the file writes them: 16 and 8 bits).
/// The message naming both rows (1-based, with the names of their tables), empty
/// when every row gives an object of its own.
std::string Check_Eds_Sdo_Rows(const std::vector<Eds_Sdo_Row>& sdo_read,
                               const std::vector<Eds_Sdo_Row>& sdo_write,
                               const std::string& read_name, const std::string& write_name);

/// "MM-DD-YYYY".
std::string Eds_Date(const Eds_Stamp& stamp);
/// "hh:mmAM" / "hh:mmPM" (12-hour clock; 12 is PM, 0 is written 00 with AM).
std::string Eds_Time(const Eds_Stamp& stamp);

/// The file's text (UTF-8, every line ending in CR LF). At most Eds_Max_Pdos
/// PDOs per direction are written.
std::string Eds_Text(const Eds_Input& input, const std::string& maker_name,
                     const Eds_Stamp& stamp);

/// The file's bytes (Windows-1252).
inline Encoded_Text Eds_File(const Eds_Input& input, const std::string& maker_name,
                             const Eds_Stamp& stamp) {
    return Utf8_To_Cp1252(Eds_Text(input, maker_name, stamp));
}

} // namespace kt

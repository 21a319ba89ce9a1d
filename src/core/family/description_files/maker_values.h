#pragma once
// The maker's values that the generated description files carry (company,
// address, contact, enterprise and ident numbers, names). They are settings kept
// in one place: the built-in values come from the file maker.conf of this folder
// (compiled in); a file of the same format beside the program, or one named on
// the command line, replaces them key by key.
//
// Format: UTF-8 text, one "key=value" pair a line, blanks around key and value
// ignored; empty lines and lines starting with "#" are skipped. Every key must be
// one of Maker_Keys(); a key that is left out keeps its value.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kt {

/// Name of the maker's file in the program's folder.
inline constexpr const char* Maker_File_Name = "maker.conf";

struct Maker_Values {
    std::string Name;        // name
    std::string Family_Name; // family_name
    std::uint16_t Ident_Number = 0;
    std::string Company;
    std::array<std::string, 3> Address; // address_1 .. address_3
    std::string Telephone;
    std::string Fax;
    std::string Email;
    std::string Mib_Organisation;
    std::array<std::string, 4> Mib_Contact; // mib_contact_1 .. mib_contact_4
    std::uint32_t Mib_Enterprise = 0;

    bool operator==(const Maker_Values&) const = default;
};

/// The keys of the format, in the order of the built-in file.
const std::array<const char*, 16>& Maker_Keys();

/// The built-in values.
const Maker_Values& Builtin_Maker_Values();

/// Applies the pairs of `text` to `values`. On a bad line returns false with a
/// message naming `name` and the line; `values` may then be partly changed.
bool Apply_Maker_Text(std::string_view text, Maker_Values& values, std::string& error,
                      const std::string& name = Maker_File_Name);

/// Applies the file at `path`; false with a message when it cannot be read or
/// has a bad line.
bool Apply_Maker_File(const std::filesystem::path& path, Maker_Values& values,
                      std::string& error);

/// The built-in values, replaced by `<app_dir>/maker.conf` when that file exists.
/// False with a message when the file exists but is wrong (`values` are then the
/// built-in ones).
bool Load_Maker_Values(const std::filesystem::path& app_dir, Maker_Values& values,
                       std::string& error);

} // namespace kt

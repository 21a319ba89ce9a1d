#pragma once
// Writing a list of objects as an EDE file, laid out as such files usually are:
// six header lines, the "#mandatory" line, the caption line, then one line of 16
// semicolon-separated fields per object, in Windows-1252 with CR LF line ends.
// Reading the file back with Load_EDE_File gives the same objects.
//
// EDE fields have no quoting: a ";" inside a text becomes ",", line breaks and
// tabs become blanks, and blanks around a text are dropped (the reader trims
// them). Characters that Windows-1252 lacks become "?".

#include "bacnet_access/ede_import.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kt {

struct EDE_Header {
    std::string project_name;
    std::string timestamp; // free text, e.g. "2026-12-16 12:00"
    std::string author;
};

/// The file's bytes.
std::string EDE_File_Text(const std::vector<TBACnet_Var>& list, const EDE_Header& header);

/// Writes the file atomically. False and a message when it cannot be written.
bool Write_EDE_File(const std::filesystem::path& file, const std::vector<TBACnet_Var>& list,
                    const EDE_Header& header, std::string& error);

/// UTF-8 text as Windows-1252; characters it lacks (and malformed bytes) become "?".
std::string Utf8_To_Cp1252(std::string_view text);

} // namespace kt

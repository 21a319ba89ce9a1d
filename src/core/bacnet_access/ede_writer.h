#pragma once
// Writing a list of objects as an EDE file, laid out as such files usually are:
// six header lines, the "#mandatory" line, the caption line, then one row of 16
// semicolon-separated fields per object, with CR LF line ends. Reading the file
// back with Load_EDE_File gives the same objects with the same texts.
//
// The file is in Windows-1252 when every text fits it, else in UTF-8 with a
// byte-order mark, so that no character is lost. A text holding ";" or a double
// quote, a line break, or with blanks at either end, is written in double quotes
// (inner quotes doubled, line breaks as they are, so that such a row spans lines),
// and then the caption line is quoted too, which tells the reader to read quoted
// fields. Bytes that are not UTF-8 become "?".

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

#pragma once
// XML reading and writing shared by every file format of the program.

#include <filesystem>
#include <optional>
#include <string>

#include <pugixml.hpp>

namespace kt {

/// Loads an XML file. On failure returns false and sets `error` to a message
/// naming the file, the parser's description and the line and column.
/// A missing file gives false with `missing` set (when given). With
/// `keep_partial`, a document that is not well-formed keeps the nodes the parser
/// read before the fault (the last of them may be cut short); otherwise it is
/// left empty.
bool Load_Xml_File(const std::filesystem::path& path, pugi::xml_document& doc, std::string& error,
                   bool* missing = nullptr, bool keep_partial = false);

/// Loads XML from memory, with the same error message (the name is for it only).
/// The bytes are decoded first: a byte-order mark (UTF-8, UTF-16), UTF-16 without
/// one, a declared ISO-8859-1 or Windows-1252, and otherwise UTF-8, where bytes that
/// are not UTF-8 are read as Windows-1252 (see Decode_Text). Every text of the
/// document is therefore UTF-8.
bool Load_Xml_Text(std::string_view text, pugi::xml_document& doc, std::string& error,
                   const std::string& name = "XML", bool keep_partial = false);

/// The first node of the document whatever its name. Comments, processing
/// instructions and the declaration are not kept when loading, so for a loaded
/// file this is the root element.
pugi::xml_node First_Node(const pugi::xml_document& doc);

/// The document as written by the program: UTF-8, no XML declaration, two-blank
/// indentation.
std::string Xml_To_String(const pugi::xml_document& doc);

/// Text of the refusal of a file too large to be read back (file, size, limit).
inline constexpr int Text_Too_Large_To_Save = 2632;

/// Writes the document atomically (see Write_File_Atomic). A document larger
/// than the limit of Read_Kind::Xml is refused (text 2632) and nothing is written.
bool Save_Xml_File(const pugi::xml_document& doc, const std::filesystem::path& path,
                   std::string* error = nullptr);

/// The text of the child element `name` of `parent` when it holds only text
/// (or nothing); empty optional when the element is missing or holds an element.
std::optional<std::string> Child_Text(const pugi::xml_node& parent, const char* name);

} // namespace kt

#include "common/xml.h"

#include "common/atomic_file.h"
#include "common/text.h"

#include <sstream>

namespace kt {

namespace {

std::string Parse_Error(const pugi::xml_parse_result& r, std::string_view text,
                        const std::string& name) {
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(r.offset), text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::ostringstream m;
    m << name << ": " << r.description() << " (line " << line << ", column " << column << ")";
    return m.str();
}

} // namespace

bool Load_Xml_Text(std::string_view text, pugi::xml_document& doc, std::string& error,
                   const std::string& name) {
    const pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!r) {
        error = Parse_Error(r, text, name);
        doc.reset();
        return false;
    }
    return true;
}

bool Load_Xml_File(const std::filesystem::path& path, pugi::xml_document& doc, std::string& error,
                   bool* missing) {
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(path, ec);
    if (missing) {
        *missing = !exists;
    }
    if (!exists) {
        error = "File not found: \"" + path.string() + "\"";
        doc.reset();
        return false;
    }
    auto bytes = Read_File_Bytes(path, &error);
    if (!bytes) {
        doc.reset();
        return false;
    }
    return Load_Xml_Text(*bytes, doc, error, path.string());
}

pugi::xml_node First_Node(const pugi::xml_document& doc) { return doc.first_child(); }

std::string Xml_To_String(const pugi::xml_document& doc) {
    std::ostringstream s;
    doc.save(s, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return s.str();
}

bool Save_Xml_File(const pugi::xml_document& doc, const std::filesystem::path& path,
                   std::string* error) {
    return Write_File_Atomic(path, Xml_To_String(doc), error);
}

std::optional<std::string> Child_Text(const pugi::xml_node& parent, const char* name) {
    const pugi::xml_node e = parent.child(name);
    if (!e) {
        return std::nullopt;
    }
    for (pugi::xml_node c : e.children()) {
        if (c.type() == pugi::node_element) {
            return std::nullopt;
        }
    }
    return std::string(e.text().get());
}

} // namespace kt

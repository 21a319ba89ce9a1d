#include "common/xml.h"

#include "common/atomic_file.h"
#include "common/read_file.h"
#include "common/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kt {

namespace {

/// The encoding named by an XML declaration at the start of `text`, or empty.
std::string Declared_Encoding(std::string_view text) {
    if (text.substr(0, 5) != "<?xml") {
        return {};
    }
    const std::size_t end = text.find("?>");
    if (end == std::string_view::npos) {
        return {};
    }
    const std::string_view decl = text.substr(0, end);
    const std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t open = decl.find_first_of("\"'", at);
    if (open == std::string_view::npos) {
        return {};
    }
    const std::size_t close = decl.find(decl[open], open + 1);
    if (close == std::string_view::npos) {
        return {};
    }
    return Upper_Ascii(decl.substr(open + 1, close - open - 1));
}

/// The file's bytes as UTF-8, so that the parser reads UTF-8 only and its error
/// offsets count in the same text as the line and column reported.
std::string To_Utf8(std::string_view bytes) {
    // UTF-16 without byte-order mark, recognised by its first "<".
    if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0') {
        return Utf16_To_Utf8(bytes, false);
    }
    if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '<') {
        return Utf16_To_Utf8(bytes, true);
    }
    const std::string declared = Declared_Encoding(bytes);
    if (declared == "ISO-8859-1" || declared == "ISO8859-1" || declared == "LATIN1" ||
        declared == "LATIN-1" || declared == "WINDOWS-1252" || declared == "CP1252") {
        return Cp1252_To_Utf8(bytes);
    }
    return Decode_Text(bytes);
}

std::string Parse_Error(const pugi::xml_parse_result& r, std::string_view text,
                        const std::string& name) {
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(r.offset), text.size());
    for (std::size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) { // columns count characters, not bytes
            ++column;
        }
    }
    std::ostringstream m;
    m << name << ": " << r.description() << " (line " << line << ", column " << column << ")";
    return m.str();
}

/// True for text the parser can take as it is: UTF-8 without byte-order mark,
/// not UTF-16, and not declared in another encoding.
bool Is_Plain_Utf8(std::string_view bytes) {
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0')) {
        return false;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" ||
        bytes.substr(0, 2) == "\xFE\xFF") {
        return false;
    }
    const std::string declared = Declared_Encoding(bytes);
    if (!declared.empty() && declared != "UTF-8" && declared != "UTF8") {
        return false;
    }
    return Is_Valid_Utf8(bytes);
}

constexpr unsigned Parse_Options = pugi::parse_default | pugi::parse_ws_pcdata_single;

/// Frees a buffer of the parser's allocator unless the parser has taken it.
struct Parser_Buffer {
    char* data = nullptr;
    ~Parser_Buffer() {
        if (data != nullptr) {
            pugi::get_memory_deallocation_function()(data);
        }
    }
};

} // namespace

bool Load_Xml_Text(std::string_view text, pugi::xml_document& doc, std::string& error,
                   const std::string& name, bool keep_partial) {
    try {
        const std::string utf8 = To_Utf8(text);
        const pugi::xml_parse_result r =
            doc.load_buffer(utf8.data(), utf8.size(), Parse_Options, pugi::encoding_utf8);
        if (!r) {
            error = Parse_Error(r, utf8, name);
            if (!keep_partial) {
                doc.reset();
            }
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        doc.reset();
        error = "Not enough memory to read " + name;
        return false;
    }
}

bool Load_Xml_File(const std::filesystem::path& path, pugi::xml_document& doc, std::string& error,
                   bool* missing, bool keep_partial) {
    doc.reset();
    bool absent = false;
    const Read_Only_File file = Open_File_For_Reading(path, Read_Kind::Xml, &error, &absent);
    if (missing) {
        *missing = absent;
    }
    if (!file.Is_Open()) {
        if (absent) {
            error = "File not found: \"" + path.string() + "\"";
        }
        return false;
    }
    try {
        // The file is read straight into a buffer of the parser's allocator. The
        // usual file is plain UTF-8 (no byte-order mark, not UTF-16, no Latin-1
        // declaration): the parser takes the buffer over and parses it in place,
        // with no further copy. Anything else, and every parse error, goes the
        // general way, which decodes first and counts lines and columns.
        const std::size_t size = static_cast<std::size_t>(file.Size());
        Parser_Buffer buffer;
        buffer.data = static_cast<char*>(pugi::get_memory_allocation_function()(size + 1));
        if (buffer.data == nullptr) {
            error = Out_Of_Memory_Message(path);
            return false;
        }
        const auto got = Read_Up_To(file.Descriptor(), buffer.data, size);
        if (!got) {
            error = "Cannot read \"" + path.string() + "\": " + std::strerror(errno);
            return false;
        }
        const std::string_view bytes(buffer.data, *got);
        if (*got > 0 && Is_Plain_Utf8(bytes)) {
            char* owned = buffer.data;
            buffer.data = nullptr; // the document frees it, also when parsing fails
            if (doc.load_buffer_inplace_own(owned, *got, Parse_Options, pugi::encoding_utf8)) {
                return true;
            }
            doc.reset();
            // Parse again from the file's bytes for the message with line and column.
            auto again = Read_File_Bytes(path, Read_Kind::Xml, &error);
            return again && Load_Xml_Text(*again, doc, error, path.string(), keep_partial);
        }
        return Load_Xml_Text(bytes, doc, error, path.string(), keep_partial);
    } catch (const std::bad_alloc&) {
        doc.reset();
        error = Out_Of_Memory_Message(path);
        return false;
    }
}

pugi::xml_node First_Node(const pugi::xml_document& doc) {
    return doc.first_child();
}

std::string Xml_To_String(const pugi::xml_document& doc) {
    std::ostringstream s;
    doc.save(s, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return s.str();
}

bool Save_Xml_File(const pugi::xml_document& doc, const std::filesystem::path& path,
                   std::string* error) {
    const std::string text = Xml_To_String(doc);
    // A file the program's own reader would refuse is never saved over the old one.
    if (text.size() > Size_Limit(Read_Kind::Xml)) {
        if (error) {
            *error = Common_Text(Text_Too_Large_To_Save,
                                 "\"%1\" was not written: it would hold %2, more than the %3 "
                                 "this program reads back. The old file is kept.");
            Replace_Arg(*error, "%1", path.string());
            Replace_Arg(*error, "%2", Size_Text(text.size()));
            Replace_Arg(*error, "%3", Size_Text(Size_Limit(Read_Kind::Xml)));
        }
        return false;
    }
    return Write_File_Atomic(path, text, error);
}

std::optional<std::string> Child_Text(const pugi::xml_node& parent, const char* name) {
    const pugi::xml_node e = parent.child(name);
    if (!e) {
        return std::nullopt;
    }
    // The element's whole text: pieces split by a comment or CDATA join up.
    std::string text;
    for (pugi::xml_node c : e.children()) {
        if (c.type() == pugi::node_element) {
            return std::nullopt;
        }
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            text += c.value();
        }
    }
    return text;
}

} // namespace kt

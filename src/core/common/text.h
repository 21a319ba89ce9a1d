#pragma once
// Text rules shared by every subsystem. All texts in the core are UTF-8.

#include "common/read_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

/// Removes blanks and control characters (every byte up to 0x20) at both ends.
std::string Trim(std::string_view text);

/// Replaces the first `mark` (such as "%1") in `text` by `value`.
void Replace_Arg(std::string& text, std::string_view mark, std::string_view value);

/// A text of these common helpers that the user reads: entry `index` of the
/// text table once the table is loaded (it installs itself as the source),
/// `english` before that.
std::string Common_Text(int index, std::string_view english);
void Set_Common_Text_Source(std::string (*source)(int index));
std::string_view Trim_View(std::string_view text);

/// Upper-cases the ASCII letters a-z only; other bytes stay as they are.
std::string Upper_Ascii(std::string_view text);

/// True when both texts are equal ignoring the case of A-Z only.
bool Same_Text_Ascii(std::string_view a, std::string_view b);

/// Name comparison of the tables: trimmed, ignoring the case of A-Z.
bool Same_Name(std::string_view a, std::string_view b);

/// Decodes the bytes of a text file to UTF-8. A byte-order mark decides (UTF-8,
/// UTF-16 LE, UTF-16 BE); without one, valid UTF-8 stays UTF-8 and anything else
/// is read as Windows-1252. The byte-order mark is not part of the result, and the
/// result is always well-formed UTF-8 (bytes that cannot be decoded after a
/// byte-order mark become U+FFFD).
std::string Decode_Text(std::string_view bytes);

/// Converts UTF-16 (without byte-order mark) to UTF-8. Surrogate pairs give one
/// character; a lone surrogate or an odd final byte gives U+FFFD.
std::string Utf16_To_Utf8(std::string_view bytes, bool big_endian);

/// The bytes as UTF-8, every byte that is not part of a well-formed sequence
/// replaced by U+FFFD.
std::string Sanitize_Utf8(std::string_view bytes);

/// Calls `each` with every line of `text` as a view into it: CR LF, LF and CR
/// each end a line, and a final line terminator does not add an empty line.
template <typename Each> void For_Each_Line(std::string_view text, Each&& each) {
    const std::size_t n = text.size();
    // The next LF and the next CR at or after `from`; each is searched for again
    // only once the lines have passed it, so every byte is scanned once.
    const auto next = [&text, n](char c, std::size_t from) {
        const void* at = std::memchr(text.data() + from, c, n - from);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : n;
    };
    std::size_t start = 0;
    std::size_t lf = next('\n', 0);
    std::size_t cr = next('\r', 0);
    while (start < n) {
        if (lf < start) {
            lf = next('\n', start);
        }
        if (cr < start) {
            cr = next('\r', start);
        }
        const std::size_t end = std::min(lf, cr);
        each(text.substr(start, end - start));
        if (end == n) {
            return;
        }
        start = end + (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n' ? 2 : 1);
    }
}

/// The lines of a text, as For_Each_Line finds them.
std::vector<std::string> Split_Lines(std::string_view text);

/// Reads a text file of `kind` (see Read_File_Bytes), decodes it and splits it
/// into lines.
std::optional<std::vector<std::string>> Read_Text_Lines(const std::filesystem::path& path,
                                                        Read_Kind kind,
                                                        std::string* error = nullptr);

/// Converts a Windows-1252 byte string to UTF-8.
std::string Cp1252_To_Utf8(std::string_view bytes);

/// True when the bytes are well-formed UTF-8.
bool Is_Valid_Utf8(std::string_view bytes);

/// True for the control characters: U+0000..U+001F, U+007F and U+0080..U+009F.
/// `first` is the lead byte of a UTF-8 sequence, `second` the byte after it.
inline bool Is_Control_Byte(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}
inline bool Is_C1_Control(unsigned char first, unsigned char second) {
    return first == 0xC2 && second >= 0x80 && second <= 0x9F;
}

/// A name or description from outside (an EDE file, a device) as the tables keep
/// it: a tab becomes a blank, every other control character is removed. Such
/// characters cannot stand in an XML 1.0 file and would reach a terminal raw.
std::string Without_Control_Characters(std::string_view text);

/// The first `max_chars` characters of a UTF-8 text (never cut inside a
/// character); `cut` (when given) is set when anything was left out.
std::string_view Cut_To_Characters(std::string_view text, std::size_t max_chars,
                                   bool* cut = nullptr);

/// The text with its control characters written out for a terminal: "\x1B" for
/// U+001B, "\u0085" for U+0085; tab and line feed stay as they are.
std::string Escape_Control_Characters(std::string_view text);

/// The local date and time now as "YYYY-MM-DD HH:MM" (EDE headers, reports).
std::string Local_Time_Text();

} // namespace kt

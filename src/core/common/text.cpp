/*
 * Turns raw file bytes into UTF-8 text and offers small helpers that trim, compare, cut and clean
 * such text. Read_Text_Lines runs the main path: Read_File_Bytes fetches the bytes under the size
 * limit of the kind, Decode_Text picks an encoding, and Split_Lines copies out the lines.
 * Is_Valid_Utf8 underlies both that choice and the repair in Sanitize_Utf8, while the two
 * converters share Append_Utf8 as their encoder. The only state kept between calls is the
 * Text_Source pointer, which decides where Common_Text gets its wording.
 */
#include "common/text.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kt {

// The result is a view into the caller's text, so it must not outlive that text. A text of blanks
// only gives an empty view, because the second loop stops at b.
std::string_view Trim_View(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    // Without the cast, a platform with signed char would see bytes from 0x80 up as negative and
    // trim away UTF-8 letters.
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) {
        --e;
    }
    return text.substr(b, e - b);
}

std::string Trim(std::string_view text) {
    return std::string(Trim_View(text));
}

std::string Upper_Ascii(std::string_view text) {
    std::string r(text);
    for (char& c : r) {
        // The explicit range keeps the result independent of the locale and leaves the bytes of
        // multi-byte characters alone.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return r;
}

bool Same_Text_Ascii(std::string_view a, std::string_view b) {
    // The loop below indexes b by the length of a, so unequal lengths must leave here.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') {
            x = static_cast<char>(x - 'a' + 'A');
        }
        if (y >= 'a' && y <= 'z') {
            y = static_cast<char>(y - 'a' + 'A');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

bool Same_Name(std::string_view a, std::string_view b) {
    return Same_Text_Ascii(Trim_View(a), Trim_View(b));
}

bool Is_Valid_Utf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        // Runs of ASCII, the usual content of our files, are checked eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t block;
            // Copying avoids an unaligned read. The mask tests the top bit of each byte, so the
            // byte order of the machine does not matter.
            std::memcpy(&block, s.data() + i, sizeof block);
            if ((block & 0x8080808080808080ull) != 0) {
                break;
            }
            i += 8;
        }
        // The block loop may have consumed the text exactly to its end, and s[i] would then lie
        // outside it.
        if (i >= n) {
            break;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned cp = 0;
        // The lead byte gives the length and the top bits of the code point; each later byte adds
        // six bits. For C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            // A continuation byte without a lead byte (0x80 to 0xBF) or a byte from 0xF8 up cannot
            // start a sequence.
            return false;
        }
        if (i + static_cast<std::size_t>(len) > n) {
            return false;
        }
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
        i += static_cast<std::size_t>(len);
    }
    return true;
}

namespace {

// Expects a code point of at most 0x10FFFF that is not a surrogate, and checks neither; the
// callers see to that. U+20AC takes the three-byte branch and gives E2 82 AC.
void Append_Utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string Cp1252_To_Utf8(std::string_view bytes) {
    // The five code points that Windows-1252 leaves undefined are kept as the
    // C1 controls of the same value, as Windows itself does.
    static const unsigned short high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else if (c < 0xA0) {
            Append_Utf8(out, high[c - 0x80]);
        } else {
            // From 0xA0 up, Windows-1252 values equal their code points: byte 0xE9 is U+00E9 and
            // becomes C3 A9.
            Append_Utf8(out, c);
        }
    }
    return out;
}

std::string Utf16_To_Utf8(std::string_view bytes, bool big_endian) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    const auto unit_at = [&](std::size_t i) -> unsigned {
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        const unsigned b1 = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? (b0 << 8) | b1 : (b1 << 8) | b0;
    };
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i + 1 < n) {
        const unsigned u = unit_at(i);
        i += 2;
        // Here i already points behind the first unit, so the bound makes sure a whole second unit
        // is left to look at.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const unsigned low = unit_at(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. When the second unit does not fit, i stays on it and the next round
                // decodes it by itself.
                Append_Utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        // A surrogate without its partner is not a character.
        Append_Utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    if (i < n) {
        Append_Utf8(out, 0xFFFD); // odd final byte
    }
    return out;
}

std::string Sanitize_Utf8(std::string_view bytes) {
    if (Is_Valid_Utf8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size() + 8);
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The longest well-formed sequence starting here, else one replaced byte.
        std::size_t len = 0;
        // No shorter prefix of a multi-byte character is valid, so the first length that passes is
        // exactly one character. E2 82 41 fails at every length: E2 and then 82 are each replaced,
        // and 41 is kept as "A".
        for (std::size_t k = 1; k <= 4 && i + k <= bytes.size(); ++k) {
            if (Is_Valid_Utf8(bytes.substr(i, k))) {
                len = k;
                break;
            }
        }
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string Decode_Text(std::string_view bytes) {
    // This mark is itself valid UTF-8, so the test must come before the general check, or the mark
    // would stay in the text.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return Sanitize_Utf8(bytes.substr(3));
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
        return Utf16_To_Utf8(bytes.substr(2), false);
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
        return Utf16_To_Utf8(bytes.substr(2), true);
    }
    if (Is_Valid_Utf8(bytes)) {
        return std::string(bytes);
    }
    return Cp1252_To_Utf8(bytes);
}

std::vector<std::string> Split_Lines(std::string_view text) {
    std::vector<std::string> lines;
    // The views point into `text`, which may be a temporary as in Read_Text_Lines, so each line is
    // copied.
    For_Each_Line(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::optional<std::vector<std::string>> Read_Text_Lines(const std::filesystem::path& path,
                                                        Read_Kind kind, std::string* error) {
    auto bytes = Read_File_Bytes(path, kind, error);
    if (!bytes) {
        return std::nullopt;
    }
    // Read_File_Bytes handles its own memory shortage; this covers the further copies made by
    // decoding and splitting. An empty file is no failure and gives an empty list.
    try {
        return Split_Lines(Decode_Text(*bytes));
    } catch (const std::bad_alloc&) {
        if (error) {
            *error = Out_Of_Memory_Message(path);
        }
        return std::nullopt;
    }
}

void Replace_Arg(std::string& text, std::string_view mark, std::string_view value) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) {
        text.replace(at, mark.size(), value);
    }
}

namespace {
// While this is null, Common_Text returns the English text passed to it; once set, that text is
// ignored.
std::string (*Text_Source)(int index) = nullptr;
} // namespace

std::string Common_Text(int index, std::string_view english) {
    return Text_Source ? Text_Source(index) : std::string(english);
}

void Set_Common_Text_Source(std::string (*source)(int index)) {
    Text_Source = source;
}

std::string Without_Control_Characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Tested first, since a tab also counts as a control byte and would otherwise be dropped.
        if (c == '\t') {
            out += ' ';
        } else if (Is_Control_Byte(c)) {
            continue;
        } else if (i + 1 < text.size() &&
                   Is_C1_Control(c, static_cast<unsigned char>(text[i + 1]))) {
            // Skips the second byte too; left behind, it would be a continuation byte without its
            // lead.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string_view Cut_To_Characters(std::string_view text, std::size_t max_chars, bool* cut) {
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested only while bytes remain, so a text of exactly max_chars characters is not
        // reported as cut. For "né" (three bytes), a maximum of 1 gives "n" and sets `cut`; a
        // maximum of 2 gives the whole text.
        if (chars == max_chars) {
            if (cut) {
                *cut = true;
            }
            return text.substr(0, i);
        }
        ++i;
        // Continuation bytes belong to the character before them.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            ++i;
        }
        ++chars;
    }
    if (cut) {
        *cut = false;
    }
    return text;
}

std::string Escape_Control_Characters(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A CR is kept only directly before an LF; alone it is written as "\x0D", since it would
        // send a terminal back to the start of the line.
        const bool line_end = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (c != '\t' && c != '\n' && !line_end && Is_Control_Byte(c)) {
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        } else if (i + 1 < text.size() &&
                   Is_C1_Control(c, static_cast<unsigned char>(text[i + 1]))) {
            const auto d = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += Hex[d >> 4];
            out += Hex[d & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Local_Time_Text() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's structure, unlike localtime, whose result lies in a shared static buffer.
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

} // namespace kt

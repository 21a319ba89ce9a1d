#include "bacnet_access/ede_import.h"

#include "bacnet_access/code_tables.h"
#include "common/convert.h"
#include "common/parsers.h"
#include "common/text.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace kt {

namespace {

/// Trim_View for the hot loop (kept in this file so that it is inlined).
inline std::string_view Trim_Fast(const char* b, const char* e) {
    while (b < e && static_cast<unsigned char>(*b) <= 0x20) {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(e[-1]) <= 0x20) {
        --e;
    }
    return std::string_view(b, static_cast<std::size_t>(e - b));
}

bool Has_Byte_Order_Mark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

/// Walks the lines of a text: CR LF, LF and CR each end a line; a final line end
/// does not add an empty line. The next CR and the next LF are each found once
/// with memchr and kept, so every byte is looked at once whatever the line ends.
class Line_Cursor {
public:
    explicit Line_Cursor(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    bool Next(std::string_view& line) {
        if (p_ >= end_) {
            return false;
        }
        if (next_lf_ < p_) {
            next_lf_ = Find(p_, '\n');
        }
        if (next_cr_ < p_) {
            next_cr_ = Find(p_, '\r');
        }
        const char* stop = std::min(next_lf_, next_cr_);
        line = std::string_view(p_, static_cast<std::size_t>(stop - p_));
        if (stop == end_) {
            p_ = end_;
        } else if (*stop == '\r' && stop + 1 < end_ && stop[1] == '\n') {
            p_ = stop + 2;
        } else {
            p_ = stop + 1;
        }
        return true;
    }

    const char* Pos() const { return p_; }
    void Seek(const char* p) { p_ = p; }
    const char* Begin() const { return begin_; }
    const char* End() const { return end_; }

private:
    const char* Find(const char* from, char c) const {
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
        return hit ? static_cast<const char*>(hit) : end_;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    const char* next_lf_ = nullptr;
    const char* next_cr_ = nullptr;
};

/// A line that marks the data start: "#", then after blanks "mandatory" (exactly
/// in lower case, or in any case when `any_case`).
bool Is_Marker_Line(std::string_view line, bool any_case = false) {
    const std::string_view t = Trim_View(line);
    if (t.empty() || t.front() != '#') {
        return false;
    }
    const std::string_view rest = Trim_View(t.substr(1));
    if (!any_case) {
        return rest.starts_with("mandatory");
    }
    return rest.size() >= 9 && Same_Text_Ascii(rest.substr(0, 9), "mandatory");
}

int Int_Field(std::string_view field) {
    return Str_To_Int_Def(field, -1);
}

bool Flag_Field(std::string_view field) {
    const std::string_view t = Trim_View(field);
    return t.size() == 1 && (t[0] == 'Y' || t[0] == 'y');
}

bool Is_Listed_Type(int object_type) {
    return Find_Object_Type_Number(object_type) != nullptr;
}

/// The text of a quoted field without its quotes, "" read as one quote. Uses
/// `scratch` (reserved by the caller so that it never moves) only when the text
/// holds a doubled quote.
std::string_view Unescape_Quotes(std::string_view inner, std::string& scratch) {
    const std::size_t first = inner.find("\"\"");
    if (first == std::string_view::npos) {
        return inner;
    }
    const std::size_t at = scratch.size();
    for (std::size_t i = 0; i < inner.size(); ++i) {
        scratch += inner[i];
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') {
            ++i;
        }
    }
    return std::string_view(scratch).substr(at);
}

/// A field entirely in double quotes loses them.
std::string_view Unquote_Whole(std::string_view field, std::string& scratch) {
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        return Unescape_Quotes(field.substr(1, field.size() - 2), scratch);
    }
    return field;
}

/// Splits a line into columns at `sep`, reading quoted fields: a field whose first
/// non-blank character is a double quote runs to the closing quote ("" inside is
/// one quote) and may hold the separator; text after the closing quote up to the
/// separator is kept after it. Other fields are trimmed. `scratch` must have room
/// for the whole line (it is reserved here) so that the views stay valid. True
/// when the last field's quote is not closed (it then runs to the end).
bool Split_Quoted(std::string_view line, char sep, std::vector<std::string_view>& cols,
                  std::string& scratch) {
    cols.clear();
    scratch.clear();
    scratch.reserve(line.size());
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {
        const char* q = p;
        while (q < end && static_cast<unsigned char>(*q) <= 0x20) {
            ++q;
        }
        if (q < end && *q == '"') {
            // Find the closing quote, stepping over doubled quotes.
            const char* c = q + 1;
            bool doubled = false;
            for (;;) {
                const void* hit = std::memchr(c, '"', static_cast<std::size_t>(end - c));
                if (!hit) {
                    c = end;
                    break;
                }
                c = static_cast<const char*>(hit);
                if (c + 1 < end && c[1] == '"') {
                    doubled = true;
                    c += 2;
                    continue;
                }
                break;
            }
            if (c == end) {
                cols.push_back(Unescape_Quotes(
                    std::string_view(q + 1, static_cast<std::size_t>(end - q - 1)), scratch));
                return true;
            }
            const std::string_view inner(q + 1, static_cast<std::size_t>(c - q - 1));
            const char* after = c < end ? c + 1 : end;
            const void* s = std::memchr(after, sep, static_cast<std::size_t>(end - after));
            const char* stop = s ? static_cast<const char*>(s) : end;
            const std::string_view tail =
                Trim_View(std::string_view(after, static_cast<std::size_t>(stop - after)));
            if (!doubled && tail.empty()) {
                cols.push_back(inner);
            } else {
                const std::size_t at = scratch.size();
                Unescape_Quotes(inner, scratch);
                if (!doubled) {
                    scratch.append(inner);
                }
                scratch.append(tail);
                cols.push_back(std::string_view(scratch).substr(at));
            }
            if (!s) {
                return false;
            }
            p = stop + 1;
            continue;
        }
        const void* s = std::memchr(p, sep, static_cast<std::size_t>(end - p));
        const char* stop = s ? static_cast<const char*>(s) : end;
        cols.push_back(Trim_View(std::string_view(p, static_cast<std::size_t>(stop - p))));
        if (!s) {
            return false;
        }
        p = stop + 1;
    }
}

/// Caption text reduced to what matters: lower case, without blanks, "-", ".",
/// "_" and quotes.
std::string Caption_Key(std::string_view caption) {
    std::string key;
    key.reserve(caption.size());
    for (const char ch : caption) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || ch == '-' || ch == '.' || ch == '_' || ch == '"' || ch == '#') {
            continue;
        }
        key += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return key;
}

struct Caption_Name {
    std::string_view key;
    int field;
};

// The standard captions and their usual variants, reduced by Caption_Key.
constexpr Caption_Name Caption_Names[] = {
    {"keyname", 0},
    {"deviceobjinstance", 1},
    {"deviceobjectinstance", 1},
    {"deviceinstance", 1},
    {"objectname", 2},
    {"objecttype", 3},
    {"objectinstance", 4},
    {"description", 5},
    {"presentvaluedefault", 6},
    {"minpresentvalue", 7},
    {"maxpresentvalue", 8},
    {"settable", 9},
    {"commandable", 9},
    {"supportscov", 10},
    {"supportcov", 10},
    {"hilimit", 11},
    {"highlimit", 11},
    {"lowlimit", 12},
    {"lolimit", 12},
    {"statetextreference", 13},
    {"statetextref", 13},
    {"unitcode", 14},
    {"vendorspecificaddress", 15},
};

/// The columns of a caption line split at `sep`: true when it names the object
/// type and at least two more fields. Fills the column and caption of each field
/// named (the first column naming a field wins).
bool Read_Captions(std::string_view line, char sep, EDE_Layout& layout,
                   std::vector<std::string_view>& cols, std::string& scratch) {
    Split_Quoted(line, sep, cols, scratch);
    std::array<int, EDE_Field_Count> column;
    column.fill(-1);
    int named = 0;
    for (std::size_t c = 0; c < cols.size(); ++c) {
        const int field = EDE_Caption_Field(cols[c]);
        if (field >= 0 && column[static_cast<std::size_t>(field)] < 0) {
            column[static_cast<std::size_t>(field)] = static_cast<int>(c);
            ++named;
        }
    }
    if (named < 3 || column[3] < 0) {
        return false;
    }
    layout.separator = sep;
    layout.column = column;
    for (int f = 0; f < EDE_Field_Count; ++f) {
        const int c = column[static_cast<std::size_t>(f)];
        std::string_view caption;
        if (c >= 0) {
            caption = Trim_View(cols[static_cast<std::size_t>(c)]);
            if (caption.starts_with('#')) {
                caption = Trim_View(caption.substr(1));
            }
        }
        layout.caption[static_cast<std::size_t>(f)] = std::string(caption);
    }
    // Quoted captions announce quoted fields.
    const bool quoted_captions = line.find('"') != std::string_view::npos;
    bool standard = sep == ';';
    for (int f = 0; f < EDE_Field_Count && standard; ++f) {
        const int c = column[static_cast<std::size_t>(f)];
        standard = c < 0 || c == f;
    }
    layout.by_captions = !standard;
    layout.quoted = !standard || quoted_captions;
    return true;
}

/// Reads the captions of a line with either separator (";" first).
bool Find_Captions(std::string_view line, EDE_Layout& layout, std::vector<std::string_view>& cols,
                   std::string& scratch) {
    return Read_Captions(line, ';', layout, cols, scratch) ||
           Read_Captions(line, ',', layout, cols, scratch);
}

/// Whether a line may be a caption line at all (it names an object type).
bool May_Name_Type(std::string_view line) {
    for (std::size_t i = 0; i + 4 <= line.size(); ++i) {
        if ((line[i] | 0x20) == 't' && (line[i + 1] | 0x20) == 'y' && (line[i + 2] | 0x20) == 'p' &&
            (line[i + 3] | 0x20) == 'e') {
            return true;
        }
    }
    return false;
}

/// The start of the line holding `p`.
const char* Line_Start(const char* begin, const char* p) {
    while (p > begin && p[-1] != '\n' && p[-1] != '\r') {
        --p;
    }
    return p;
}

/// The line that starts at `start` (up to the next CR or LF).
std::string_view Line_At(const char* start, const char* end) {
    const void* lf = std::memchr(start, '\n', static_cast<std::size_t>(end - start));
    const char* stop = lf ? static_cast<const char*>(lf) : end;
    const void* cr = std::memchr(start, '\r', static_cast<std::size_t>(stop - start));
    if (cr) {
        stop = static_cast<const char*>(cr);
    }
    return std::string_view(start, static_cast<std::size_t>(stop - start));
}

/// The end of the row that begins at `p` and whose first line ends at
/// `line_end`, reading fields as Split_Quoted does: a quoted field runs to its
/// closing quote, so that line breaks inside it belong to the field and the row
/// goes on to the end of the line holding that quote. A closing quote is looked
/// for up to `search_end`. A quote that is not closed there leaves the row at
/// the end of its first line (`unclosed` is set), so that one stray quote cannot
/// take the rest of the file into one field.
const char* Row_End(const char* p, const char* line_end, const char* search_end, char sep,
                    bool& unclosed) {
    for (;;) {
        const char* q = p;
        while (q < line_end && static_cast<unsigned char>(*q) <= 0x20) {
            ++q;
        }
        if (q < line_end && *q == '"') {
            const char* c = q + 1;
            for (;;) {
                const void* hit = std::memchr(c, '"', static_cast<std::size_t>(search_end - c));
                if (!hit) {
                    unclosed = true;
                    return line_end;
                }
                c = static_cast<const char*>(hit);
                if (c + 1 < search_end && c[1] == '"') {
                    c += 2;
                    continue;
                }
                break;
            }
            if (c >= line_end) {
                const std::string_view rest = Line_At(c, search_end);
                line_end = rest.data() + rest.size();
            }
            p = c + 1;
        }
        const void* s = std::memchr(p, sep, static_cast<std::size_t>(line_end - p));
        if (!s) {
            return line_end;
        }
        p = static_cast<const char*>(s) + 1;
    }
}

/// The number of lines a row spans beyond its first (CR LF, LF or CR each end one).
int Line_Breaks(std::string_view row) {
    int n = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\n' || (row[i] == '\r' && (i + 1 == row.size() || row[i + 1] != '\n'))) {
            ++n;
        }
    }
    return n;
}

/// The last marker line of the text (exact, or in any case), found by looking at
/// every "#" that begins a line; nullptr when none.
const char* Last_Marker(std::string_view text, bool any_case) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* found = nullptr;
    const char* p = begin;
    while (p < end) {
        const void* hit = std::memchr(p, '#', static_cast<std::size_t>(end - p));
        if (!hit) {
            break;
        }
        const char* h = static_cast<const char*>(hit);
        const char* start = Line_Start(begin, h);
        const std::string_view line = Line_At(start, end);
        if (Trim_View(std::string_view(start, static_cast<std::size_t>(h - start))).empty() &&
            Is_Marker_Line(line, any_case)) {
            found = start;
        }
        p = line.data() + line.size();
        if (p == h) {
            ++p;
        }
    }
    return found;
}

int Line_Number(const char* begin, const char* at) {
    Line_Cursor c(std::string_view(begin, static_cast<std::size_t>(at - begin)));
    int n = 0;
    std::string_view line;
    while (c.Next(line)) {
        ++n;
    }
    return n;
}

/// Finds the start of the data and the layout. Returns false, with the message,
/// when the text is too short to be an EDE file.
bool Find_Layout(std::string_view text, EDE_Layout& layout, EDE_Empty_Reason& reason,
                 const char*& data, std::string& error, std::vector<std::string_view>& cols,
                 std::string& scratch) {
    Line_Cursor cursor(text);
    std::array<std::string_view, 8> first{};
    std::array<const char*, 9> starts{};
    int count = 0;
    starts[0] = cursor.Pos();
    while (count < 8 && cursor.Next(first[static_cast<std::size_t>(count)])) {
        ++count;
        starts[static_cast<std::size_t>(count)] = cursor.Pos();
    }
    const char* marker = nullptr;
    if (count > 6 && Is_Marker_Line(first[6])) {
        marker = starts[6];
        layout.marker_line = 6;
    } else {
        marker = Last_Marker(text, false);
        if (marker) {
            layout.marker_line = Line_Number(text.data(), marker);
        }
    }
    if (marker) {
        Line_Cursor c(
            std::string_view(marker, static_cast<std::size_t>(text.data() + text.size() - marker)));
        std::string_view line;
        c.Next(line); // the marker line
        const std::string_view marker_text = line;
        if (c.Next(line) && Find_Captions(line, layout, cols, scratch)) {
            layout.caption_line = layout.marker_line + 1;
        } else {
            // No caption line: the separator is the one the marker line uses.
            layout.separator = marker_text.find(';') == std::string_view::npos &&
                                       marker_text.find(',') != std::string_view::npos
                                   ? ','
                                   : ';';
            layout.quoted = layout.separator != ';';
        }
        if (count < 7 && layout.caption_line < 0) {
            error = Count_Text(Text_EDE_One_Line, Text_EDE_Few_Lines, count);
            return false;
        }
        data = c.Pos();
        layout.data_start = layout.marker_line + 2;
        return true;
    }
    // No marker line: the column captions tell where the data begin, unless the
    // file has a marker line in another letter case (then it is a file of the
    // marker kind whose marker is not valid).
    const bool bad_marker = Last_Marker(text, true) != nullptr;
    if (!bad_marker) {
        Line_Cursor c(text);
        std::string_view line;
        int n = 0;
        while (c.Next(line)) {
            if (May_Name_Type(line) && Find_Captions(line, layout, cols, scratch)) {
                layout.caption_line = n;
                layout.data_start = n + 1;
                data = c.Pos();
                return true;
            }
            ++n;
        }
    }
    if (count < 7) {
        error = Count_Text(Text_EDE_One_Line, Text_EDE_Few_Lines, count);
        return false;
    }
    reason = bad_marker ? EDE_Empty_Reason::Marker_Case : EDE_Empty_Reason::No_Start;
    return true;
}

} // namespace

std::array<std::string_view, EDE_Field_Count> Split_EDE_Line(std::string_view line) {
    std::array<std::string_view, EDE_Field_Count> fields{};
    const char* p = line.data();
    const char* const end = p + line.size();
    const char* field = p;
    int k = 0; // fields 1..15 found so far
    for (; p < end; ++p) {
        if (*p == ';') {
            fields[static_cast<std::size_t>(k++)] = Trim_Fast(field, p);
            field = p + 1;
            if (k == EDE_Field_Count - 1) {
                break;
            }
        }
    }
    std::string_view rest = Trim_Fast(field, end);
    if (k == EDE_Field_Count - 1) {
        // Field 16 is the rest of the line, one trailing ";" removed.
        if (!rest.empty() && rest.back() == ';') {
            rest = Trim_Fast(rest.data(), rest.data() + rest.size() - 1);
        }
        fields[EDE_Field_Count - 1] = rest;
    } else {
        // Fewer fields: the text after the last ";" is the next field in its own
        // place (empty when the line ends with ";"), and field 16 stays empty.
        fields[static_cast<std::size_t>(k)] = rest;
    }
    return fields;
}

void Fill_EDE_Var(const EDE_Object_View& view, TBACnet_Var& var) {
    const auto& f = view.field;
    var.keyname = f[0];
    var.device_obj_instance = view.device_obj_instance;
    var.object_name = f[2];
    var.object_type = view.object_type;
    var.object_instance = view.object_instance;
    var.description = f[5];
    var.present_value_default = f[6];
    var.min_present_value = f[7];
    var.max_present_value = f[8];
    var.commandable = view.commandable;
    var.support_COV = view.support_COV;
    var.hi_limit = f[11];
    var.low_limit = f[12];
    var.stete_text_reference = f[13];
    var.unit_code = f[14];
    var.vendor_specific_address = f[15];
    var.import = true;
    var.read = true;
    var.write = var.commandable;
}

bool Parse_EDE_Line(std::string_view line, TBACnet_Var& var) {
    EDE_Object_View v;
    v.field = Split_EDE_Line(line);
    v.object_type = Int_Field(v.field[3]);
    if (!Is_Listed_Type(v.object_type)) {
        return false;
    }
    v.device_obj_instance = Int_Field(v.field[1]);
    v.object_instance = Int_Field(v.field[4]);
    v.commandable = Flag_Field(v.field[9]);
    v.support_COV = Flag_Field(v.field[10]);
    Fill_EDE_Var(v, var);
    return true;
}

int EDE_Data_Start(const std::vector<std::string_view>& lines) {
    if (lines.size() > 6 && Is_Marker_Line(lines[6])) {
        return 8;
    }
    int start = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Is_Marker_Line(lines[i])) {
            start = static_cast<int>(i) + 2;
        }
    }
    return start;
}

int EDE_Caption_Field(std::string_view caption) {
    const std::string key = Caption_Key(caption);
    for (const Caption_Name& n : Caption_Names) {
        if (n.key == key) {
            return n.field;
        }
    }
    return -1;
}

bool Scan_EDE_Bytes(std::string_view bytes, EDE_Summary& summary, std::string& error,
                    const std::function<void(const EDE_Object_View&)>& on_object) {
    error.clear();
    summary = EDE_Summary();
    // Text that is UTF-8 already (no byte-order mark) is read in place; anything
    // else is decoded first.
    std::string decoded;
    std::string_view text = bytes;
    if (Has_Byte_Order_Mark(bytes) || !Is_Valid_Utf8(bytes)) {
        decoded = Decode_Text(bytes);
        text = decoded;
    }
    EDE_Layout& layout = summary.layout;
    for (int f = 0; f < EDE_Field_Count; ++f) {
        layout.column[static_cast<std::size_t>(f)] = f;
    }
    std::vector<std::string_view> cols;
    std::string scratch;
    const char* data = nullptr;
    if (!Find_Layout(text, layout, summary.empty_reason, data, error, cols, scratch)) {
        return false;
    }
    if (!data) {
        return true;
    }
    const bool plain = !layout.quoted;
    const std::array<int, EDE_Field_Count> column = layout.column;
    std::vector<int> dropped_types;
    Line_Cursor cursor(text);
    cursor.Seek(data);
    const char* const text_end = text.data() + text.size();
    int line_number = layout.data_start - 1; // 0-based line of the row's first line
    EDE_Object_View v;
    std::string_view raw;
    while (cursor.Next(raw)) {
        ++line_number;
        std::string_view line = Trim_Fast(raw.data(), raw.data() + raw.size());
        if (line.empty()) {
            continue;
        }
        ++summary.data_lines;
        if (plain) {
            v.field = Split_EDE_Line(line);
            if (std::memchr(line.data(), '"', line.size())) {
                scratch.clear();
                scratch.reserve(line.size());
                for (std::string_view& f : v.field) {
                    f = Unquote_Whole(f, scratch);
                }
            }
        } else {
            if (Split_Quoted(line, layout.separator, cols, scratch)) {
                // A quote open at the end of the line: the row goes on over the line
                // breaks inside its quoted fields, up to the line of the closing quote.
                const char* const line_end = raw.data() + raw.size();
                bool unclosed = false;
                const char* const row_end =
                    Row_End(raw.data(), line_end, text_end, layout.separator, unclosed);
                if (unclosed) {
                    // Every quote after it pairs with another: this happens once at most.
                    summary.unclosed_quote_line = line_number;
                } else {
                    raw = std::string_view(raw.data(),
                                           static_cast<std::size_t>(row_end - raw.data()));
                    line_number += Line_Breaks(raw);
                    const char* next = row_end;
                    if (next < text_end && *next == '\r') {
                        ++next;
                    }
                    if (next < text_end && *next == '\n' &&
                        (next == row_end || next[-1] == '\r')) {
                        ++next;
                    }
                    cursor.Seek(next);
                    line = Trim_Fast(line.data(), row_end);
                    Split_Quoted(line, layout.separator, cols, scratch);
                }
            }
            for (int f = 0; f < EDE_Field_Count; ++f) {
                const int c = column[static_cast<std::size_t>(f)];
                v.field[static_cast<std::size_t>(f)] =
                    c >= 0 && static_cast<std::size_t>(c) < cols.size()
                        ? cols[static_cast<std::size_t>(c)]
                        : std::string_view();
            }
        }
        const std::string_view type = v.field[3];
        const std::optional<std::int32_t> number = Try_Str_To_Int(type);
        v.object_type = number.value_or(-1);
        if (!Is_Listed_Type(v.object_type)) {
            if (Trim_View(type).empty()) {
                ++summary.left_out_no_type;
            } else if (!number) {
                ++summary.left_out_not_number;
            } else {
                ++summary.left_out_type;
                dropped_types.push_back(*number);
            }
            continue;
        }
        v.device_obj_instance = Int_Field(v.field[1]);
        v.object_instance = Int_Field(v.field[4]);
        v.commandable = Flag_Field(v.field[9]);
        v.support_COV = Flag_Field(v.field[10]);
        ++summary.objects;
        on_object(v);
    }
    std::sort(dropped_types.begin(), dropped_types.end());
    dropped_types.erase(std::unique(dropped_types.begin(), dropped_types.end()),
                        dropped_types.end());
    summary.left_out_types = std::move(dropped_types);
    if (summary.objects == 0) {
        summary.empty_reason = summary.data_lines == 0 ? EDE_Empty_Reason::No_Data_Lines
                                                       : EDE_Empty_Reason::All_Left_Out;
    }
    return true;
}

std::vector<std::string> EDE_Summary_Lines(const EDE_Summary& s) {
    std::vector<std::string> lines;
    const EDE_Layout& l = s.layout;
    const bool started = l.data_start >= 0;
    if (started) {
        lines.push_back(Txt(750) + Txt(l.separator == ',' ? 752 : 751));
        if (l.by_captions) {
            // The captions used, in the order of their columns.
            std::vector<std::pair<int, std::string>> used;
            for (int f = 0; f < EDE_Field_Count; ++f) {
                if (l.column[static_cast<std::size_t>(f)] >= 0) {
                    used.emplace_back(l.column[static_cast<std::size_t>(f)],
                                      l.caption[static_cast<std::size_t>(f)]);
                }
            }
            std::sort(used.begin(), used.end());
            std::string names;
            for (const auto& [column, caption] : used) {
                names += (names.empty() ? "" : ", ") + caption;
            }
            lines.push_back(Txt(754) + names);
        } else {
            lines.push_back(Txt(753));
        }
        lines.push_back(Txt(755) + std::to_string(s.objects));
    }
    if (s.left_out_type > 0) {
        std::string types;
        for (const int t : s.left_out_types) {
            types += (types.empty() ? "" : ", ") + std::to_string(t);
        }
        lines.push_back(Txt(756) + std::to_string(s.left_out_type) + Txt(757) + types + ")");
    }
    if (s.left_out_no_type > 0) {
        lines.push_back(Txt(758) + std::to_string(s.left_out_no_type));
    }
    if (s.left_out_not_number > 0) {
        lines.push_back(Txt(759) + std::to_string(s.left_out_not_number));
    }
    if (s.unclosed_quote_line >= 0) {
        std::string line = Txt(Text_EDE_Unclosed_Quote);
        Replace_Arg(line, "%1", std::to_string(s.unclosed_quote_line + 1));
        lines.push_back(std::move(line));
    }
    switch (s.empty_reason) {
    case EDE_Empty_Reason::No_Start:
        lines.push_back(Txt(760));
        break;
    case EDE_Empty_Reason::Marker_Case:
        lines.push_back(Txt(761));
        break;
    case EDE_Empty_Reason::No_Data_Lines:
        lines.push_back(Txt(762));
        break;
    case EDE_Empty_Reason::All_Left_Out:
        lines.push_back(Txt(763));
        break;
    case EDE_Empty_Reason::None:
        break;
    }
    return lines;
}

bool Read_EDE_Bytes(std::string_view bytes, std::vector<TBACnet_Var>& list, EDE_Summary& summary,
                    std::string& error) {
    const std::size_t before = list.size();
    const bool ok = Scan_EDE_Bytes(bytes, summary, error, [&list](const EDE_Object_View& v) {
        if (list.size() == list.capacity()) {
            // Objects are moved at each growth: grow in large steps.
            list.reserve(std::max<std::size_t>(256, list.capacity() * 2));
        }
        list.emplace_back();
        Fill_EDE_Var(v, list.back());
    });
    if (!ok) {
        list.resize(before);
    }
    return ok;
}

bool Read_EDE_Bytes(std::string_view bytes, std::vector<TBACnet_Var>& list, std::string& error) {
    EDE_Summary summary;
    return Read_EDE_Bytes(bytes, list, summary, error);
}

bool Scan_EDE_File(const std::filesystem::path& file, EDE_Summary& summary, std::string& error,
                   const std::function<void(const EDE_Object_View&)>& on_object) {
    std::string reason;
    std::optional<std::string> bytes = Read_File_Bytes(file, Read_Kind::EDE, &reason);
    if (!bytes) {
        error = reason;
        return false;
    }
    if (!Scan_EDE_Bytes(*bytes, summary, reason, on_object)) {
        error = Txt(Text_EDE_Unreadable);
        Replace_Arg(error, "%1", file.string());
        Replace_Arg(error, "%2", reason);
        return false;
    }
    return true;
}

bool Load_EDE_File(const std::filesystem::path& file, std::vector<TBACnet_Var>& list,
                   EDE_Summary& summary, std::string& error) {
    list.clear();
    std::string reason;
    try {
        const std::optional<std::string> bytes = Read_File_Bytes(file, Read_Kind::EDE, &reason);
        if (!bytes) {
            error = reason;
            return false;
        }
        if (!Read_EDE_Bytes(*bytes, list, summary, reason)) {
            list.clear();
            error = Txt(Text_EDE_Unreadable);
            Replace_Arg(error, "%1", file.string());
            Replace_Arg(error, "%2", reason);
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        std::vector<TBACnet_Var>().swap(list);
        error = Out_Of_Memory_Message(file);
        return false;
    }
}

bool Load_EDE_File(const std::filesystem::path& file, std::vector<TBACnet_Var>& list,
                   std::string& error) {
    EDE_Summary summary;
    return Load_EDE_File(file, list, summary, error);
}

Append_Point Find_Append_Point(const Access_Table& table, int app_bacnet_type) {
    const int key = Key_Column(table.Kind(), app_bacnet_type);
    const int position_col = table.Column_Index("Position");
    const int nbyte_col = table.Column_Index("NumByte");
    Append_Point p;
    for (int r = 0; r < table.Row_Count(); ++r) {
        if (Trim_View(table.Cell(r, key)).empty()) {
            if (p.row == Access_Row_Count) {
                p.row = r;
            }
            continue;
        }
        const std::int32_t position = Str_To_Int_Def(table.Cell(r, position_col), -1);
        const std::int32_t nbyte = Str_To_Int_Def(table.Cell(r, nbyte_col), -1);
        if (position >= 0 && nbyte >= 0) {
            p.position = std::max(p.position, std::int64_t{position} + nbyte);
        }
    }
    return p;
}

namespace {

/// A name or description as the tables keep it: without control characters (a
/// tab becomes a blank), at most Imported_Text_Max_Chars characters.
std::string Imported_Text(std::string_view text, bool& cut) {
    return std::string(
        Cut_To_Characters(Without_Control_Characters(text), Imported_Text_Max_Chars, &cut));
}

} // namespace

EDE_Appender::EDE_Appender(std::string_view device_address, int app_bacnet_type, Access_Table& read,
                           Access_Table& write)
    : device_(device_address), read_(read), write_(write),
      rp_(Find_Append_Point(read, app_bacnet_type)),
      wp_(Find_Append_Point(write, app_bacnet_type)) {}

void EDE_Appender::Append(const TBACnet_Var& v) {
    if (!v.import) {
        return;
    }
    Append(v.object_type, v.object_instance, v.object_name, v.description, v.read, v.write);
}

void EDE_Appender::Append(const EDE_Object_View& v, bool read, bool write) {
    Append(v.object_type, v.object_instance, v.field[2], v.field[5], read, write);
}

void EDE_Appender::Append(int object_type, int object_instance, std::string_view name,
                          std::string_view description, bool read, bool write) {
    if (!read && !write) {
        return;
    }
    const Object_Type_Info* type = Find_Object_Type_Number(object_type);
    if (!type) {
        return; // the reader never lists such an object
    }
    const bool read_fits =
        read && rp_.row < Access_Row_Count && rp_.position + type->import_nbyte <= Data_Area_Bytes;
    const bool write_fits =
        write && wp_.row < Access_Row_Count && wp_.position + type->import_nbyte <= Data_Area_Bytes;
    std::string mnemonic;
    bool name_cut = false;
    bool description_cut = false;
    if (read_fits || write_fits) {
        mnemonic =
            Imported_Text(name, name_cut) + " - " + Imported_Text(description, description_cut);
    }
    const auto note_cuts = [&](bool write_table, int row) {
        if (name_cut) {
            result_.cut.push_back({write_table, row, false});
        }
        if (description_cut) {
            result_.cut.push_back({write_table, row, true});
        }
    };
    const auto leave_out = [&](bool read_table, bool past_end) {
        if (keep_left_out_) {
            bool cut = false;
            result_.left_out.push_back(
                {Imported_Text(name, cut), object_type, object_instance, read_table, past_end});
        }
    };
    const std::string instance = std::to_string(object_instance);
    const std::string nbyte = std::to_string(type->import_nbyte);
    if (read) {
        if (read_fits) {
            Access_Table::Row& c = read_.Row_Cells(rp_.row);
            using C = Read_Col;
            c[C::Enable] = "Y";
            c[C::Device] = device_;
            c[C::Object_Type] = type->name;
            c[C::Instance] = instance;
            c[C::Property] = Present_Value_Name;
            c[C::NumByte] = nbyte;
            c[C::Enable_Destination] = "N";
            c[C::Destination_Network].clear();
            c[C::Destination_Length].clear();
            c[C::Destination_Address].clear();
            c[C::PollTime] = "1000";
            c[C::MaxError] = "0";
            c[C::Position] = std::to_string(rp_.position);
            c[C::StartBit] = "0";
            c[C::Swap] = "N";
            c[C::FloatToInt] = "N";
            c[C::MultiplicationFactor].clear();
            c[C::Mnemonic] = mnemonic;
            if (result_.first_read_row < 0) {
                result_.first_read_row = rp_.row;
            }
            note_cuts(false, rp_.row);
            ++rp_.row;
            rp_.position += type->import_nbyte;
            ++result_.read_added;
        } else if (rp_.row < Access_Row_Count) {
            ++result_.read_past_end;
            leave_out(true, true);
        } else {
            ++result_.read_left_out;
            leave_out(true, false);
        }
    }
    if (write) {
        if (write_fits) {
            Access_Table::Row& c = write_.Row_Cells(wp_.row);
            using C = Write_Col;
            c[C::Enable] = "Y";
            c[C::Device] = device_;
            c[C::Object_Type] = type->name;
            c[C::Data_Type] = type->import_data_type;
            c[C::Instance] = instance;
            c[C::Property] = Present_Value_Name;
            c[C::Priority] = "0";
            c[C::NumByte] = nbyte;
            c[C::Enable_Destination] = "N";
            c[C::Destination_Network].clear();
            c[C::Destination_Length].clear();
            c[C::Destination_Address].clear();
            c[C::OnChange] = "N";
            c[C::OnTimer] = "N";
            c[C::PollTime] = "1000";
            c[C::MaxError] = "0";
            c[C::Position] = std::to_string(wp_.position);
            c[C::StartBit] = "0";
            c[C::Swap] = "N";
            c[C::IntToFloat] = "N";
            c[C::MultiplicationFactor].clear();
            c[C::Mnemonic] = mnemonic;
            if (result_.first_write_row < 0) {
                result_.first_write_row = wp_.row;
            }
            note_cuts(true, wp_.row);
            ++wp_.row;
            wp_.position += type->import_nbyte;
            ++result_.write_added;
        } else if (wp_.row < Access_Row_Count) {
            ++result_.write_past_end;
            leave_out(false, true);
        } else {
            ++result_.write_left_out;
            leave_out(false, false);
        }
    }
}

EDE_Append_Result Append_EDE_Objects(const std::vector<TBACnet_Var>& list,
                                     std::string_view device_address, int app_bacnet_type,
                                     Access_Table& read, Access_Table& write) {
    EDE_Appender appender(device_address, app_bacnet_type, read, write);
    appender.Keep_Left_Out(true);
    for (const TBACnet_Var& v : list) {
        appender.Append(v);
    }
    return appender.Result();
}

std::vector<std::string> EDE_Append_Lines(const EDE_Append_Result& r) {
    std::vector<std::string> lines;
    if (r.read_added + r.write_added == 0 && r.left_out.empty()) {
        return lines;
    }
    std::string added = Txt(Text_EDE_Added);
    Replace_Arg(added, "%1", std::to_string(r.read_added));
    Replace_Arg(added, "%2", std::to_string(r.write_added));
    lines.push_back(std::move(added));
    for (const bool past_end : {true, false}) {
        bool first = true;
        for (const EDE_Left_Out& o : r.left_out) {
            if (o.past_end != past_end) {
                continue;
            }
            if (first) {
                lines.push_back(Txt(past_end ? Text_EDE_Left_Out_Past_End : Text_EDE_Left_Out_Full));
                first = false;
            }
            const Object_Type_Info* type = Find_Object_Type_Number(o.object_type);
            std::string line = Txt(Text_EDE_Left_Out_Object);
            Replace_Arg(line, "%1", o.name);
            Replace_Arg(line, "%2", type ? std::string(type->name) : std::to_string(o.object_type));
            Replace_Arg(line, "%3", std::to_string(o.object_instance));
            Replace_Arg(line, "%4", Txt(o.read_table ? Text_EDE_Read_Table : Text_EDE_Write_Table));
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

int Check_EDE_Device_Address(std::string_view address, int app_bacnet_type) {
    if (app_bacnet_type == 0) {
        Ip_Bytes ip{};
        return Split_IP(address, ip) ? 716 : 0;
    }
    if (app_bacnet_type == 1) {
        const std::int32_t id = Str_To_Int_Def(address, -1);
        return id >= 0 && id <= 254 ? 0 : 717;
    }
    return 0;
}

} // namespace kt

/*
 * Builds the whole report as one HTML text from a configuration folder. Loading gathers settings,
 * tables, the results of a trial build of the two bank images and, if asked for, a file of check
 * results; a failed build does not stop the report but is shown in it. Rendering then appends
 * section after section to a single string. The table sections collect their cells first, because
 * column widths depend on the content, and the data area is drawn as SVG inside the page. Visible
 * words come from the numbered text table, and cell contents are escaped as they are written.
 */
#include "report/report.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "bacnet_access/code_tables.h"
#include "common/text.h"
#include "image_compiler/bank_compiler.h"
#include "options/version_check.h"
#include "report/points_list.h"
#include "report/report_texts.h"
#include "texts/text_table.h"

namespace kt {

namespace {

// Texts the report shares with the windows.
constexpr int Text_BACnet_Read = 606;
constexpr int Text_BACnet_Write = 607;
constexpr int Text_Start_Bit = 618;
constexpr int Text_Mnemonic = 619;
constexpr int Text_Instance = 612;
constexpr int Text_Property = 613;
constexpr int Text_Priority = 627;
constexpr int Text_Swap = 660;
constexpr int Text_Legend_Read = 776;
constexpr int Text_Legend_Write = 777;
constexpr int Text_Legend_Overlap = 779;
constexpr int Text_Rows_Past_End = 775; // " rows reach past byte 1439"

// Colours of the data-area view.
constexpr const char* Free = "#FFFFFF";
// Each direction has two shades, A for even and B for odd 0-based rows, so that neighbouring rows
// can be told apart.
constexpr const char* Read_A = "#8FBCEB";
constexpr const char* Read_B = "#5B9BDB";
constexpr const char* Write_A = "#9CD89C";
constexpr const char* Write_B = "#62B862";
constexpr const char* Overlap = "#E0483E";
constexpr const char* Grid_Line = "#D0D0D0";
constexpr const char* Grid_Line_Dark = "#919191";

constexpr int Bytes_Per_Line = 80;
// The data area must be a multiple of 80 bytes, or its rest would get no line. With 1440 bytes
// this gives 18 lines.
constexpr int Lines = Data_Area_Bytes / Bytes_Per_Line;
constexpr int Cell_W = 10;
constexpr int Cell_H = 10;
constexpr int Left = 84; // room for the area names and the line offsets
constexpr int Top = 2;
constexpr int Gap = 8;
constexpr int Legend_H = 18;

// Trimmed for use as a label. Where a text's outer blanks matter, as in the count of rows past the
// end, Txt is called directly.
std::string T(int index) {
    return Trim(Txt(index));
}

// Fills a text with up to two values. Without a second value a %2 in the text is replaced by
// nothing. The result is not escaped, so callers pass it through E before it enters the markup.
std::string Arg(int index, std::string_view a1, std::string_view a2 = {}) {
    std::string t = Txt(index);
    Replace_Arg(t, "%1", a1);
    Replace_Arg(t, "%2", a2);
    return t;
}

std::string Arg3(int index, std::string_view a1, std::string_view a2, std::string_view a3) {
    std::string t = Txt(index);
    Replace_Arg(t, "%1", a1);
    Replace_Arg(t, "%2", a2);
    Replace_Arg(t, "%3", a3);
    return t;
}

// Short because nearly each output line needs it: cells, settings and translated texts may hold
// characters such as < or & that would otherwise be taken as markup.
std::string E(std::string_view s) {
    return Html_Escape(s);
}

std::string Range(std::int64_t first, std::int64_t last) {
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "-" + std::to_string(last);
}

// Chooses the fill of one byte. Overlap is tested first because such a byte is also in use and
// would otherwise get the shade of its first row. The returned pointers are the colour constants
// themselves, which lets the drawing code compare colours by address.
const char* Byte_Colour(const Data_Area_Map& map, Access_Kind table, int byte) {
    const auto b = static_cast<std::size_t>(byte);
    const Data_Area_Map::Bytes& bytes = map.Of(table);
    if (bytes.overlap[b]) {
        return Overlap;
    }
    if (bytes.use[b] == 0) {
        return Free;
    }
    // first_row holds an index into map.rows, and the shade follows the table row found there. The
    // test for a negative index guards the lookup; such a byte gets shade A.
    const int first = bytes.first_row[b];
    const bool odd = first >= 0 && map.rows[static_cast<std::size_t>(first)].row % 2 == 1;
    if (table == Access_Kind::Read) {
        return odd ? Read_B : Read_A;
    }
    return odd ? Write_B : Write_A;
}

// The write grid lies below the read grid: with 18 lines the read grid starts at 2 and the write
// grid at 2 + 180 + 8 = 190.
int Area_Top(Access_Kind table) {
    return Top + (table == Access_Kind::Read ? 0 : Lines * Cell_H + Gap);
}

std::string Hex32(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// An index outside the list gives an empty text instead of a read past its end; the indexes come
// from the settings.
std::string List_Item(int index, std::span<const char* const> items) {
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : "";
}

std::string Dotted(const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d) {
    return a + "." + b + "." + c + "." + d;
}

// ---- Communication settings ------------------------------------------------

struct Html {
    // Collects the page by appending. It takes text alone, so numbers go through std::to_string
    // first, and it does no escaping of its own.
    std::string out;
    Html& operator<<(std::string_view s) {
        out += s;
        return *this;
    }
};

// The caption and the labels are indexes into the text table; the values are literal texts. Both
// are escaped here, so callers pass them raw.
void Settings_Group(Html& h, int caption, const std::vector<std::pair<int, std::string>>& rows) {
    h << "<tr><th colspan=\"2\" class=\"group\">" << E(T(caption)) << "</th></tr>\n";
    for (const auto& [label, value] : rows) {
        h << "<tr><td class=\"label\">" << E(T(label)) << "</td><td>" << E(value) << "</td></tr>\n";
    }
}

void Settings_Section(Html& h, const ParGen_Settings& s) {
    h << "<h2>" << E(T(Text_Report_Comm)) << "</h2>\n"
      << "<table class=\"settings\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";
    Settings_Group(h, 404, {{405, List_Item(s.BACnet_Master_Type, BACnet_Type_Items)}});
    const std::string ip =
        Dotted(s.BACnet_Master_IP1, s.BACnet_Master_IP2, s.BACnet_Master_IP3, s.BACnet_Master_IP4);
    const std::string mask =
        Dotted(s.BACnet_Master_SM1, s.BACnet_Master_SM2, s.BACnet_Master_SM3, s.BACnet_Master_SM4);
    std::string gateway = Dotted(s.BACnet_Master_GAT1, s.BACnet_Master_GAT2, s.BACnet_Master_GAT3,
                                 s.BACnet_Master_GAT4);
    // The gateway address is still shown when it is switched off, with a remark behind it, so that
    // the stored value stays visible.
    if (!s.BACnet_Master_EN_GAT) {
        gateway += " (" + T(Text_Report_Gateway_Off) + ")";
    }
    // The type decides which groups appear: IP settings in one group, or the serial group followed
    // by the addresses. The Modbus group after the branch is common to both.
    if (s.BACnet_Master_Type == BACnet_Type_IP) {
        Settings_Group(h, 406,
                       {{407, ip},
                        {408, mask},
                        {409, gateway},
                        {410, s.BACnet_Master_Port},
                        {411, s.BACnet_Master_IP_Device_Name},
                        {412, s.BACnet_Master_Dev_Instance},
                        {575, s.BACnet_Master_TimeOut_Polling}});
    } else {
        // MS/TP (and a type outside the list, laid out as MS/TP by the dialog):
        // the serial group, then the addresses used for updates over Ethernet.
        Settings_Group(h, 413,
                       {{414, List_Item(s.BACnet_Master_Ser_Baud, Baud_Rate_Items)},
                        {415, List_Item(s.BACnet_Master_Ser_Par, Parity_Items)},
                        {416, s.BACnet_Master_Ser_Device_Name},
                        {417, s.BACnet_Master_Ser_MAC_Address},
                        {418, s.BACnet_Master_Ser_Max_Master},
                        {424, s.BACnet_Master_Ser_Max_Info_Frames},
                        {556, s.BACnet_Master_Ser_Dev_Instance}});
        Settings_Group(h, 444, {{407, ip}, {408, mask}, {409, gateway}});
    }
    Settings_Group(h, 419,
                   {{420, List_Item(s.Modbus_Slave_Serial, Serial_Line_Items)},
                    {421, List_Item(s.Modbus_Slave_Baud, Baud_Rate_Items)},
                    {422, List_Item(s.Modbus_Slave_Par, Parity_Items)},
                    {423, s.Modbus_Slave_ID_Dev}});
    h << "</table>\n";
}

// ---- Tables ----------------------------------------------------------------

/// Opens a table whose head holds its caption and its column headers; each
/// column gets its weight's share of the width (all alike without weights).
void Table_Head(Html& h, const std::string& cls, const std::string& caption,
                const std::vector<std::string>& headers, bool page_break,
                const std::vector<int>& weights = {}) {
    h << "<table class=\"" << cls
      << "\" width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\""
      << (page_break ? " style=\"page-break-before: always\"" : "") << ">\n<thead>\n"
      << "<tr><th class=\"caption\" colspan=\"" << std::to_string(headers.size()) << "\">"
      << E(caption) << "</th></tr>\n<tr>";
    // Whole percentages that add up to 100, the remainders going to the columns
    // that lost the most by rounding down.
    const std::size_t n = headers.size();
    // Columns without a weight count as 1. The sum is the divisor below, so a table with columns
    // needs a sum above zero.
    int total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        total += i < weights.size() ? weights[i] : 1;
    }
    std::vector<int> percent(n);
    std::vector<std::pair<int, std::size_t>> rest(n);
    int given = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // With three equal columns each gets 100 / 3 = 33 and a remainder of 1; 99 points are
        // given and one is left to hand out.
        const int w = (i < weights.size() ? weights[i] : 1) * 100;
        percent[i] = w / total;
        rest[i] = {w % total, i};
        given += percent[i];
    }
    // A stable sort lets equal remainders keep their column order, so in the example above the
    // leftmost column becomes 34.
    std::stable_sort(rest.begin(), rest.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Rounding down loses less than one point per column, so fewer than n points are missing and
    // no column receives a second one.
    for (std::size_t k = 0; given < 100 && k < n; ++k, ++given) {
        ++percent[rest[k].second];
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Columns of very small weight may come out as 0 and are raised to 1, in which case the
        // sum can exceed 100.
        h << "<th width=\"" << std::to_string(std::max(1, percent[i])) << "%\">" << E(headers[i])
          << "</th>";
    }
    h << "</tr>\n</thead>\n<tbody>\n";
}

/// The length of the longest word (run without a blank) of a text, in
/// characters; a UTF-8 sequence counts once.
int Longest_Word(std::string_view text) {
    int longest = 0;
    int run = 0;
    for (const char c : text) {
        if (c == ' ') {
            run = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            longest = std::max(longest, ++run);
        }
    }
    return longest;
}

/// Column weights from the content: each column gets at least room for the
/// longest word of its header (bold, so a little wider) and of its cells, as a
/// renderer breaks lines between words only; a column of long texts gets half
/// of the rest of its longest text on top.
std::vector<int> Content_Weights(const std::vector<std::string>& headers,
                                 const std::vector<std::vector<std::string>>& rows) {
    std::vector<int> weights;
    for (std::size_t c = 0; c < headers.size(); ++c) {
        // Adds a fifth to the header's longest word, rounded up in integers: 10 gives 64 / 5 = 12,
        // and 11 gives 70 / 5 = 14.
        int word = (Longest_Word(headers[c]) * 6 + 4) / 5;
        int text = 0;
        for (const auto& row : rows) {
            if (c < row.size()) {
                word = std::max(word, Longest_Word(row[c]));
                text = std::max(text, static_cast<int>(row[c].size()));
            }
        }
        // Text beyond 40 no longer widens a column. A longest word of 8 and a longest text of 30
        // give extra (30 - 8) / 2 = 11 and the weight 8 + 2 + 11 = 21. The constant 2 leaves some
        // room and keeps the weight of an empty column above zero.
        const int extra = std::max(0, std::min(text, 40) - word) / 2;
        weights.push_back(word + 2 + extra);
    }
    return weights;
}

// Takes the place of the missing rows; the column count must be that of the header so that the
// cell spans the full width.
void No_Rows(Html& h, std::size_t columns) {
    h << "<tr><td colspan=\"" << std::to_string(columns) << "\">" << E(T(Text_Report_No_Rows))
      << "</td></tr>\n";
}

// Writes one access table as it stands in the configuration. The columns to show are chosen first,
// then the cells are copied out, since the head with its widths is written before the rows.
// Read_Col::Device and Read_Col::Enable are used for both tables, so these two columns must have
// the same index in each.
void Access_Table_Section(Html& h, const Access_Table& table, int type, bool page_break) {
    const auto columns = table.Columns();
    const bool device_used = Device_Column_Used(type);
    std::vector<int> shown;
    // The row number is an extra first column that is no table column. Headers and lines therefore
    // hold one entry more than shown.
    std::vector<std::string> headers{T(Row_Number_Header(table.Kind()))};
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        if (c == Read_Col::Device) {
            // A device column the type does not use is left out of headers and cells alike, as
            // shown drives both.
            if (!device_used) {
                continue;
            }
            headers.push_back(T(Device_Header_Text(table.Kind(), type)));
        } else {
            headers.push_back(T(columns[static_cast<std::size_t>(c)].header_text));
        }
        shown.push_back(c);
    }
    const int rows = table.Content_Rows(type);
    std::vector<std::vector<std::string>> cells;
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> line{std::to_string(r + 1)};
        for (const int c : shown) {
            line.push_back(table.Cell(r, c));
        }
        cells.push_back(std::move(line));
    }
    const std::string name =
        T(table.Kind() == Access_Kind::Read ? Text_BACnet_Read : Text_BACnet_Write);
    Table_Head(h, "grid", name + " (" + Arg(Text_Report_Rows_Count, std::to_string(rows)) + ")",
               headers, page_break, Content_Weights(headers, cells));
    for (int r = 0; r < rows; ++r) {
        // Disabled rows stay in this table in grey, while the points list leaves them out.
        const bool off = Same_Name(table.Cell(r, Read_Col::Enable), "N");
        h << (off ? "<tr class=\"off\" style=\"color: #909090\">" : "<tr>");
        for (const std::string& cell : cells[static_cast<std::size_t>(r)]) {
            h << "<td>" << E(cell) << "</td>";
        }
        h << "</tr>\n";
    }
    if (rows == 0) {
        No_Rows(h, headers.size());
    }
    h << "</tbody>\n</table>\n";
}

// The counterpart of Conversion_Text in the report's language; a point without conversion gives an
// empty cell.
std::string Local_Conversion(const Point& p) {
    if (!p.convert) {
        return {};
    }
    return Arg(p.table == Access_Kind::Read ? Text_Report_Float_To_Int : Text_Report_Int_To_Float,
               Factor_Text(p.factor));
}

// Puts the same marks as Note_Text into the report's language, joined by semicolons. An empty
// result means a point without marks, which Points_Section uses to choose the row's colour.
std::string Local_Note(const Point& p) {
    std::string note;
    for (const Point_Overlap& o : p.overlaps) {
        note += (note.empty() ? "" : "; ") + Arg(Text_Report_Overlap, std::to_string(o.row + 1),
                                                 Range(o.first_byte, o.last_byte));
    }
    if (p.past_end) {
        note += (note.empty() ? "" : "; ") + T(Text_Report_Past_End);
    }
    return note;
}

void Points_Section(Html& h, const std::vector<Point>& points) {
    // The order of the headers must match the order of the cells pushed below, and the note has to
    // stay last.
    const std::vector<std::string> headers{
        T(Text_Report_Direction),  T(Text_Report_Row),    T(Text_Report_Byte),
        T(Text_Report_Bytes),      T(Text_Start_Bit),     T(Text_Swap),
        T(Text_Report_Conversion), T(Text_Report_Device), T(Text_Report_Object),
        T(Text_Instance),          T(Text_Property),      T(Text_Priority),
        T(Text_Report_Poll),       T(Text_Mnemonic),      T(Text_Report_Note)};
    const auto num = [](const std::optional<std::int64_t>& v) {
        return v ? std::to_string(*v) : std::string();
    };
    std::vector<std::vector<std::string>> cells;
    for (const Point& p : points) {
        const std::string device =
            p.routed ? Arg3(Text_Report_Routed, p.device, p.network, p.address) : p.device;
        cells.push_back(
            {T(p.table == Access_Kind::Read ? Text_Report_Dir_Read : Text_Report_Dir_Write),
             std::to_string(p.row + 1), num(p.byte), num(p.bytes), std::to_string(p.start_bit),
             std::string(p.swap ? "Y" : "N"), Local_Conversion(p), device, Object_Text(p),
             p.instance, p.property, p.priority, num(p.poll_ms), p.mnemonic, Local_Note(p)});
    }
    Table_Head(h, "grid", T(Text_Report_Points), headers, true, Content_Weights(headers, cells));
    for (const std::vector<std::string>& line : cells) {
        // The last cell is the note: a row with any text there is highlighted.
        h << (line.back().empty() ? "<tr>" : "<tr class=\"marked\" bgcolor=\"#F8D0CC\">");
        for (const std::string& cell : line) {
            h << "<td>" << E(cell) << "</td>";
        }
        h << "</tr>\n";
    }
    if (points.empty()) {
        No_Rows(h, headers.size());
    }
    h << "</tbody>\n</table>\n";
}

void Images_Section(Html& h, const Report_Input& in) {
    h << "<h2>" << E(T(Text_Report_Bytes_Sent)) << "</h2>\n";
    // Without images the section shows the compiler's message and ends; the rest of the report
    // follows as usual.
    if (!in.images) {
        h << "<p class=\"error\">" << E(Arg(Text_Report_Not_Built, in.compile_error)) << "</p>\n";
        return;
    }
    const Image_Summary& s = *in.images;
    h << "<p>" << E(T(Text_Report_Bank_Type)) << ": " << std::to_string(s.bank_type) << " ("
      << E(List_Item(s.bank_type, BACnet_Type_Items)) << "), " << E(T(Text_Report_Records)) << ": "
      << std::to_string(s.records) << "</p>\n";
    h << "<table class=\"images\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
      << "<thead><tr><th>" << E(T(Text_Report_File)) << "</th><th>" << E(T(Text_Report_Size))
      << "</th><th>" << E(T(Text_Report_Checksum)) << "</th></tr></thead>\n<tbody>\n";
    // Writes a checksum in both hexadecimal and decimal, so 255 appears as 0x000000FF (255).
    const auto line = [&](const char* file, std::size_t size, std::uint32_t sum) {
        h << "<tr><td>" << file << "</td><td align=\"right\">" << std::to_string(size)
          << "</td><td>" << Hex32(sum) << " (" << std::to_string(sum) << ")</td></tr>\n";
    };
    // The two values differ in origin: for bank1.bin it is the number stored in the image's last
    // four bytes, for bank2.bin the sum of the image's bytes.
    line("bank1.bin", s.bank1_size, s.bank1_checksum);
    line("bank2.bin", s.bank2_size, s.bank2_sum);
    h << "</tbody>\n</table>\n<p class=\"note\">" << E(T(Text_Report_Checksum_Note)) << "</p>\n";
}

void Checks_Section(Html& h, const Report_Input& in) {
    // No optional means that no result file was given, and the section is left out. An empty list
    // still gets its heading and a line saying that there are no rows.
    if (!in.checks) {
        return;
    }
    const std::vector<std::string> headers{
        T(Text_Report_Table),  T(Text_Report_Row),    T(Text_Mnemonic),
        T(Text_Report_Device), T(Text_Report_Object), T(Text_Instance),
        T(Text_Property),      T(Text_Report_Result), T(Text_Report_Detail)};
    const int type = in.tables.App_BACnet_Type;
    std::vector<std::vector<std::string>> cells;
    for (const Check_Result& r : *in.checks) {
        const Access_Table& t = r.table == Access_Kind::Read ? in.tables.read : in.tables.write;
        const int mnemonic_col =
            r.table == Access_Kind::Read ? int{Read_Col::Mnemonic} : int{Write_Col::Mnemonic};
        // The mnemonic comes from the present tables, the other cells from the result file. The
        // file may name a row beyond the present content; its mnemonic then stays blank.
        const std::string mnemonic =
            r.row < t.Content_Rows(type) ? t.Cell(r.row, mnemonic_col) : std::string();
        cells.push_back({T(r.table == Access_Kind::Read ? Text_BACnet_Read : Text_BACnet_Write),
                         std::to_string(r.row + 1), mnemonic, r.device, r.object, r.instance,
                         r.property, r.result, r.detail});
    }
    Table_Head(h, "grid", Arg(Text_Report_Checks, in.checks_file), headers, true,
               Content_Weights(headers, cells));
    for (const std::vector<std::string>& line : cells) {
        h << "<tr>";
        for (const std::string& cell : line) {
            h << "<td>" << E(cell) << "</td>";
        }
        h << "</tr>\n";
    }
    if (in.checks->empty()) {
        No_Rows(h, headers.size());
    }
    h << "</tbody>\n</table>\n";
}

} // namespace

// The sum is kept in 32 unsigned bits and would wrap around beyond that, which takes more than 16
// million bytes.
std::uint32_t Byte_Sum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    for (const std::uint8_t b : bytes) {
        sum += b;
    }
    return sum;
}

// Draws both data areas above each other, with a legend below. SVG paints in the order of the
// text, so the order of the steps matters: background, coloured cells, grid lines over them, then
// names and row numbers on top. All positions derive from the layout constants, and the map must
// cover each byte of the area, as its entries are read by byte number.
std::string Data_Area_Svg(const Data_Area_Map& map) {
    const int grid_w = Cell_W * Bytes_Per_Line;
    const int grid_h = Cell_H * Lines;
    const int width = Left + grid_w + 2;
    // Grid, legend and a small margin add up here: with 18 lines this is 190 + 180 + 18 + 4 = 392,
    // and the width is 84 + 800 + 2 = 886.
    const int height = Area_Top(Access_Kind::Write) + grid_h + Legend_H + 4;
    std::string s;
    // Room set aside at once, so that the many small appends seldom move the text; a longer
    // drawing still grows as needed.
    s.reserve(200000);
    const auto n = [](int v) { return std::to_string(v); };
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" "
         "width=\"" +
         n(width) + "\" height=\"" + n(height) + "\" viewBox=\"0 0 " + n(width) + " " + n(height) +
         "\" font-family=\"sans-serif\">\n";
    s += "<rect x=\"0\" y=\"0\" width=\"" + n(width) + "\" height=\"" + n(height) +
         "\" fill=\"#FFFFFF\"/>\n";
    for (const Access_Kind table : {Access_Kind::Read, Access_Kind::Write}) {
        const int top = Area_Top(table);
        // Cells, a run of equal colour at a time.
        for (int line = 0; line < Lines; ++line) {
            int start = 0;
            const char* run = Byte_Colour(map, table, line * Bytes_Per_Line);
            // Runs one step past the last column. The null pointer there differs from each colour
            // and so closes the line's last run.
            for (int col = 1; col <= Bytes_Per_Line; ++col) {
                const char* c = col < Bytes_Per_Line
                                    ? Byte_Colour(map, table, line * Bytes_Per_Line + col)
                                    : nullptr;
                // Compares addresses, which works because Byte_Colour returns the same constants
                // each time. If bytes 0 to 3 are Read_A and 4 to 5 Read_B, this gives one
                // rectangle at x 84, 40 wide, and one at x 124, 20 wide.
                if (c != run) {
                    // Free stretches need no rectangle, since the background is already white.
                    if (run != Free) {
                        s += "<rect x=\"" + n(Left + start * Cell_W) + "\" y=\"" +
                             n(top + line * Cell_H) + "\" width=\"" + n((col - start) * Cell_W) +
                             "\" height=\"" + n(Cell_H) + "\" fill=\"" + run + "\"/>\n";
                    }
                    start = col;
                    run = c;
                }
            }
        }
        // Grid lines: every byte, every 8 bytes and every line darker.
        s += "<g stroke=\"" + std::string(Grid_Line) + "\" stroke-width=\"0.5\">\n";
        for (int col = 0; col <= Bytes_Per_Line; ++col) {
            // Multiples of 8 are left to the darker group below, so that no upright line is drawn
            // twice.
            if (col % 8 != 0) {
                const int x = Left + col * Cell_W;
                s += "<line x1=\"" + n(x) + "\" y1=\"" + n(top) + "\" x2=\"" + n(x) + "\" y2=\"" +
                     n(top + grid_h) + "\"/>\n";
            }
        }
        s += "</g>\n<g stroke=\"" + std::string(Grid_Line_Dark) + "\" stroke-width=\"0.7\">\n";
        for (int col = 0; col <= Bytes_Per_Line; col += 8) {
            const int x = Left + col * Cell_W;
            s += "<line x1=\"" + n(x) + "\" y1=\"" + n(top) + "\" x2=\"" + n(x) + "\" y2=\"" +
                 n(top + grid_h) + "\"/>\n";
        }
        for (int line = 0; line <= Lines; ++line) {
            const int y = top + line * Cell_H;
            s += "<line x1=\"" + n(Left) + "\" y1=\"" + n(y) + "\" x2=\"" + n(Left + grid_w) +
                 "\" y2=\"" + n(y) + "\"/>\n";
        }
        s += "</g>\n";
        // The area's name, on two lines when it has a blank.
        const std::string name =
            T(table == Access_Kind::Read ? Text_BACnet_Read : Text_BACnet_Write);
        // Splits at the last blank, so a name of three words has two on the first line and one on
        // the second.
        const std::size_t blank = name.rfind(' ');
        const std::vector<std::string> name_lines =
            blank == std::string::npos
                ? std::vector<std::string>{name}
                : std::vector<std::string>{name.substr(0, blank), name.substr(blank + 1)};
        // Centres the name beside the grid; y is the text's baseline. With a grid 180 high, one
        // line sits at top + 93, and two lines at top + 87 and top + 99.
        int name_y = top + grid_h / 2 - static_cast<int>(name_lines.size() - 1) * 6 + 3;
        for (const std::string& part : name_lines) {
            s += "<text x=\"2\" y=\"" + n(name_y) + "\" font-size=\"9\" fill=\"#000000\">" +
                 E(part) + "</text>\n";
            name_y += 12;
        }
        // Labels each second line with the number of its first byte: 0, 160, 320 and so on.
        for (int line = 0; line < Lines; line += 2) {
            s += "<text x=\"" + n(Left - 3) + "\" y=\"" + n(top + line * Cell_H + Cell_H - 2) +
                 "\" font-size=\"7\" text-anchor=\"end\" fill=\"#000000\">" +
                 n(line * Bytes_Per_Line) + "</text>\n";
        }
    }
    // Each row's number in the first stretch of its span, where it fits; the
    // hint (shown by browsers) names the row and its bytes.
    for (const Area_Row& r : map.rows) {
        const std::int64_t first = r.First_Byte();
        // A row that starts beyond the area has no cell to be labelled in.
        if (first >= Data_Area_Bytes) {
            continue;
        }
        // Cut to the drawn area for placing the label; the hint below uses the uncut range.
        const std::int64_t last = std::min<std::int64_t>(r.Last_Byte(), Data_Area_Bytes - 1);
        const int line = static_cast<int>(first / Bytes_Per_Line);
        const int col = static_cast<int>(first % Bytes_Per_Line);
        const int cells =
            static_cast<int>(std::min<std::int64_t>(last - first + 1, Bytes_Per_Line - col));
        const std::string label = n(r.row + 1);
        const int top = Area_Top(r.table);
        s += "<g><title>" +
             E(T(r.table == Access_Kind::Read ? Text_BACnet_Read : Text_BACnet_Write) + ", " +
               T(Text_Report_Row) + " " + label + ", " + T(Text_Report_Bytes) + " " +
               Range(r.First_Byte(), r.Last_Byte())) +
             "</title>";
        // Reckons 5 units per digit plus 2: one digit needs 7 and fits a cell of 10, while two
        // digits need 12 and so two cells. Row 12 on a single byte gets no number.
        if (cells * Cell_W >= static_cast<int>(label.size()) * 5 + 2) {
            s += "<text x=\"" + n(Left + col * Cell_W + cells * Cell_W / 2) + "\" y=\"" +
                 n(top + line * Cell_H + Cell_H - 2) +
                 "\" font-size=\"7\" text-anchor=\"middle\" fill=\"#000000\">" + label + "</text>";
        }
        s += "</g>\n";
    }
    // Legend and the rows past the end.
    int x = Left;
    // The legend starts 4 units below the write grid, within the height reserved by Legend_H and
    // the margin.
    const int y = Area_Top(Access_Kind::Write) + grid_h + 4;
    // Draws a colour box with its text and moves x on for the next entry, so the calls run from
    // left to right. The text width is estimated at 6 units per byte: a text of 4 moves x by 14 +
    // 24 + 14 = 52.
    const auto legend = [&](const char* colour, int text) {
        const std::string t = T(text);
        s += "<rect x=\"" + n(x) + "\" y=\"" + n(y + 2) + "\" width=\"10\" height=\"9\" fill=\"" +
             colour + "\" stroke=\"" + Grid_Line_Dark + "\" stroke-width=\"0.7\"/>\n";
        s += "<text x=\"" + n(x + 14) + "\" y=\"" + n(y + 10) +
             "\" font-size=\"9\" fill=\"#000000\">" + E(t) + "</text>\n";
        x += 14 + static_cast<int>(t.size()) * 6 + 14;
    };
    legend(Read_A, Text_Legend_Read);
    legend(Write_A, Text_Legend_Write);
    legend(Overlap, Text_Legend_Overlap);
    // Stands where the last legend entry left x. The text brings its own leading blank, which
    // parts it from the number.
    if (!map.past_end.empty()) {
        s += "<text x=\"" + n(x) + "\" y=\"" + n(y + 10) + "\" font-size=\"9\" fill=\"#B33A32\">" +
             E(std::to_string(map.past_end.size()) + Txt(Text_Rows_Past_End)) + "</text>\n";
    }
    s += "</svg>";
    return s;
}

// Writes the page from top to bottom: heading, settings, images, both tables, the data area, the
// points and the checks. It reads no files itself; map and points are derived here from the tables
// in the input, so they match the tables shown.
std::string Report_Html(const Report_Input& in) {
    Html h;
    const std::string title = T(Text_Report_Title) + " - " + in.project_name;
    h << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << E(title)
      << "</title>\n<style>\n"
         "body { font-family: sans-serif; font-size: 9pt; }\n"
         "h1 { font-size: 16pt; }\n"
         "h2 { font-size: 12pt; margin-top: 14pt; }\n"
         "table { border-collapse: collapse; margin-bottom: 8pt; }\n"
         "th, td { border: 1px solid #A0A0A0; padding: 2px 4px; vertical-align: top; }\n"
         "th { background-color: #E8E6DA; }\n"
         "th.caption { background-color: #FFFFFF; font-size: 11pt; text-align: left; "
         "border: none; }\n"
         "th.group { text-align: left; }\n"
         "table.grid { font-size: 6pt; }\n"
         "table.grid th, table.grid td { padding: 1px 2px; }\n"
         "table.grid th { font-size: 5.5pt; }\n"
         "table.grid th.caption { font-size: 11pt; }\n"
         "td.label { color: #404040; }\n"
         "tr.marked td { background-color: #F8D0CC; }\n"
         "p.note { font-size: 7pt; color: #404040; }\n"
         "p.error { color: #B00000; }\n"
         "@media print { thead { display: table-header-group; } "
         "table { page-break-before: auto; } }\n"
         "</style>\n</head>\n<body>\n";
    h << "<h1>" << E(T(Text_Report_Title)) << "</h1>\n"
      << "<table class=\"meta\" border=\"0\" cellspacing=\"0\" cellpadding=\"2\">\n";
    for (const auto& [label, value] :
         {std::pair{Text_Report_Configuration, in.project_name},
          std::pair{Text_Report_Date, in.date}, std::pair{Text_Report_Version, in.version}}) {
        h << "<tr><td class=\"label\" style=\"border: none\">" << E(T(label))
          << "</td><td style=\"border: none\"><b>" << E(value) << "</b></td></tr>\n";
    }
    h << "</table>\n";
    Settings_Section(h, in.settings);
    Images_Section(h, in);

    const int type = in.tables.App_BACnet_Type;
    // The read table starts a new page, while the write table follows directly after it.
    Access_Table_Section(h, in.tables.read, type, true);
    Access_Table_Section(h, in.tables.write, type, false);

    // The same type is used for the map, the tables and the points, so that all three count the
    // same rows.
    const Data_Area_Map map = Build_Data_Area_Map(in.tables.read, in.tables.write, type);
    h << "<h2 style=\"page-break-before: always\">" << E(T(Text_Report_Data_Area)) << "</h2>\n"
      << "<p>" << Data_Area_Svg(map) << "</p>\n";

    Points_Section(h, Build_Points_List(in.tables.read, in.tables.write, type));
    Checks_Section(h, in);
    h << "</body>\n</html>\n";
    // The explicit move is needed: a member of a local object is not moved by a plain return, and
    // the page would be copied.
    return std::move(h.out);
}

// Gathers all that Report_Html needs. Settings, access file and a named result file must be
// readable, else the result is empty and the error text is set by the reader that failed. A failed
// build of the banks is kept as a message in the input instead.
std::optional<Report_Input> Load_Report_Input(const std::filesystem::path& project_dir,
                                              const std::filesystem::path& checks_file,
                                              const std::string& date, std::string& error) {
    Report_Input in;
    in.project_name = std::filesystem::absolute(project_dir).lexically_normal().filename().string();
    // A path that ends in a slash or a dot has no file name after normalising: /work/plant/.
    // becomes /work/plant/, so the name plant is taken from the parent path.
    if (in.project_name.empty()) {
        in.project_name = std::filesystem::absolute(project_dir)
                              .lexically_normal()
                              .parent_path()
                              .filename()
                              .string();
    }
    in.date = date;
    in.version = Program_Version;
    auto settings = Read_ParGen(project_dir / ParGen_File_Name, error);
    if (!settings) {
        return std::nullopt;
    }
    in.settings = std::move(*settings);
    std::string hint;
    in.tables.App_BACnet_Type = Read_App_BACnet_Type(project_dir / ParGen_File_Name, hint);
    if (!Load_Access_File(project_dir / Access_File_Name, in.tables.read, in.tables.write, error)) {
        return std::nullopt;
    }
    Bank_Compiler compiler;
    // The compiler works from the project folder itself, not from the tables loaded above. An
    // empty result means failure, and its message goes into the report.
    if (auto type = compiler.Create_Banks(Bank_Sources::In_Project(project_dir))) {
        Image_Summary s;
        s.bank_type = *type;
        s.records = compiler.Record_Count();
        s.bank1_size = compiler.Bank1_Image().size();
        const auto& b1 = compiler.Bank1_Image();
        // The checksum is stored in the last four bytes, lowest byte first: 78 56 34 12 gives
        // 0x12345678. Each byte is widened to 32 unsigned bits before the shift, as a shift by 24
        // in a signed int could reach the sign bit. The size test keeps the subtraction from
        // wrapping on a short image.
        if (b1.size() >= 4) {
            const std::size_t at = b1.size() - 4;
            s.bank1_checksum = std::uint32_t{b1[at]} | std::uint32_t{b1[at + 1]} << 8 |
                               std::uint32_t{b1[at + 2]} << 16 | std::uint32_t{b1[at + 3]} << 24;
        }
        s.bank2_size = compiler.Bank2_Image().size();
        s.bank2_sum = Byte_Sum(compiler.Bank2_Image());
        in.images = s;
    } else {
        in.compile_error = compiler.Error();
    }
    // An empty path means that no checks were asked for, and in.checks stays without a value. A
    // file that was named but cannot be read or parsed ends the loading.
    if (!checks_file.empty()) {
        in.checks = Read_Check_Results(checks_file, error);
        if (!in.checks) {
            return std::nullopt;
        }
        // The heading of the checks shows the file name without its folder.
        in.checks_file = checks_file.filename().string();
    }
    return in;
}

} // namespace kt

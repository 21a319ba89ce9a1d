/*
 * Converts between XML files and in-memory tables in which each row is an element and each column
 * an attribute. Load_File fills the tables with reset values, parses the file and overwrites row
 * after row until the first fault; the rows before the fault stay loaded and the result is marked
 * partial, while a refused file leaves reset values only. Build_Document goes the other way and
 * writes each table up to its first row with an empty key. File_Text and Save_File both use it.
 */
#include "family/common/table_file.h"

#include <algorithm>

#include "common/text.h"
#include "common/xml.h"
#include "texts/text_table.h"

namespace kt::family {

namespace {

// Rows are written in this spelling, while loading accepts any letter case.
constexpr const char* Row_Name = "row";

// Texts of the loading faults.
constexpr int Text_Load_Partial = 2650;   // file, what stopped it
constexpr int Text_Missing_Attribute = 2651; // row, table, attribute
constexpr int Text_Not_Well_Formed = 2652;   // parser's reason, row, table
constexpr int Text_Too_Many_Rows = 2653;     // table, row count, row
constexpr int Text_Cannot_Read = 2654;       // file, reason
constexpr int Text_Missing_Element = 2655;   // element
constexpr int Text_Not_A_Row = 2633;         // what stands there, table, row

// An empty element name means that the rows stand directly below the document element, so messages
// then show the root's name.
std::string Table_Name(const File& file, const Table& table) {
    return table.element.empty() ? file.root : table.element;
}

/// The element of a table below the document element.
pugi::xml_node Table_Element(const pugi::xml_node& root, const Table& table) {
    return table.element.empty() ? root : root.child(table.element.c_str());
}

/// The element children of a table element: comments, processing instructions
/// and stray text between the rows are not rows.
std::vector<pugi::xml_node> Row_Elements(const pugi::xml_node& element) {
    std::vector<pugi::xml_node> rows;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_element) {
            rows.push_back(child);
        }
    }
    return rows;
}

/// The children of a table element that loading takes in turn: every element
/// and every text that is not blank. Anything but a `row` element among them
/// stops loading there (taken as a row, it would shift every row after it);
/// the element's name is compared without regard to letter case.
std::vector<pugi::xml_node> Row_Places(const pugi::xml_node& element) {
    std::vector<pugi::xml_node> places;
    for (const pugi::xml_node& child : element.children()) {
        const auto type = child.type();
        if (type == pugi::node_element ||
            ((type == pugi::node_pcdata || type == pugi::node_cdata) &&
             !Trim_View(child.value()).empty())) {
            places.push_back(child);
        }
    }
    return places;
}

/// What stands where a row belongs, as a message shows it.
std::string Place_Text(const pugi::xml_node& node) {
    if (node.type() == pugi::node_element) {
        return "<" + std::string(node.name()) + ">";
    }
    // Quotes at most 40 bytes, so a long stray text does not flood the message.
    return "text \"" + std::string(Trim_View(node.value()).substr(0, 40)) + "\"";
}

/// The nodes a parser stopped inside: the chain of last children from the
/// document down. After a parse error the last of them may be cut short.
std::vector<pugi::xml_node> Open_Chain(const pugi::xml_document& doc) {
    std::vector<pugi::xml_node> chain;
    for (pugi::xml_node n = doc.last_child(); n; n = n.last_child()) {
        chain.push_back(n);
    }
    return chain;
}

} // namespace

// Compares exactly, letter case included. The result is -1 when no column matches and must be
// tested before it is used as an index.
int Table::Column_Index(std::string_view attribute) const {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].attribute == attribute) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

// Counts the rows before the first one with an empty key, not all filled rows: the keys "1", "2",
// "", "4" give 2.
int Content_Rows(const Table& table, const Rows& rows) {
    const int n = static_cast<int>(rows.size());
    for (int r = 0; r < n; ++r) {
        const std::string& key =
            rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(table.key_column)];
        // A key made of blanks ends the content in the trimmed case but still counts as a key when
        // ends_at_empty_key is set.
        if (table.ends_at_empty_key ? key.empty() : Trim_View(key).empty()) {
            return r;
        }
    }
    return n;
}

// Every table gets its full row_count at once. Load_File depends on this, as it assigns rows by
// index and never appends.
File_Data Reset_Data(const File& file) {
    File_Data data;
    data.tables.reserve(file.tables.size());
    for (const Table& t : file.tables) {
        Row reset;
        reset.reserve(t.columns.size());
        for (const Column& c : t.columns) {
            reset.push_back(c.reset_value);
        }
        data.tables.emplace_back(static_cast<std::size_t>(t.row_count), reset);
    }
    return data;
}

// Takes the rows as they stand: the element name is kept unchecked, row_count is not applied, and
// a missing attribute gives nullopt, which keeps it apart from an empty one.
std::vector<Raw_Row> Raw_Rows(const Table& table, const pugi::xml_node& element) {
    std::vector<Raw_Row> out;
    for (const pugi::xml_node& row : Row_Elements(element)) {
        Raw_Row raw;
        raw.name = row.name();
        raw.cells.reserve(table.columns.size());
        for (const Column& c : table.columns) {
            const pugi::xml_attribute a = row.attribute(c.attribute.c_str());
            raw.cells.push_back(a ? std::optional<std::string>(a.value()) : std::nullopt);
        }
        out.push_back(std::move(raw));
    }
    return out;
}

Load_Result Load_File(const File& file, const std::filesystem::path& path, File_Data& data) {
    // Done before anything can fail, so every early return leaves tables of full size with reset
    // values.
    data = Reset_Data(file);
    Load_Result result;
    const std::string file_name = path.string();

    pugi::xml_document doc;
    std::string parse_error;
    bool missing = false;
    const bool well_formed = Load_Xml_File(path, doc, parse_error, &missing, true);
    if (missing) {
        return result;
    }
    result.file_found = true;

    auto refuse = [&](const std::string& reason) {
        data = Reset_Data(file);
        result.status = Load_Result::Status::Refused;
        result.message = Format_Text(Text_Cannot_Read, {file_name, reason});
        return result;
    };
    // Leaves the data alone: rows before the fault keep what was loaded, and the faulty row still
    // holds its reset values. The row stored in the result counts from 0, while the texts passed
    // in show it from 1.
    auto stop = [&](int table, int row, const std::string& what) {
        result.status = Load_Result::Status::Partial;
        result.table = table;
        result.row = row;
        result.message = Format_Text(Text_Load_Partial, {file_name, what});
    };

    // A file whose tables are required is never loaded in part, so any parse error refuses it. For
    // other files the work goes on with the nodes the parser had built.
    if (!well_formed && file.tables_required) {
        return refuse(parse_error);
    }
    const pugi::xml_node root = doc.document_element();
    if (!root) {
        if (!well_formed) {
            stop(0, 0,
                 Format_Text(Text_Not_Well_Formed,
                             {parse_error, "1", file.tables.empty() ? file.root
                                                                    : Table_Name(file, file.tables[0])}));
            return result;
        }
        return refuse(Format_Text(Text_Missing_Element, {file.root}));
    }
    if (file.tables_required) {
        for (const Table& t : file.tables) {
            // Tables with a row_count of 0 are not demanded, as the loading loop skips them too.
            if (t.row_count > 0 && !Table_Element(root, t)) {
                return refuse(Format_Text(Text_Missing_Element, {t.element}));
            }
        }
    }

    // Stays empty for a well-formed file, so cut_short is then false for every node. After a parse
    // error it holds the last row of the last element even if that row was complete, because the
    // tree does not tell the two cases apart.
    const std::vector<pugi::xml_node> open_chain =
        well_formed ? std::vector<pugi::xml_node>{} : Open_Chain(doc);
    auto cut_short = [&](const pugi::xml_node& n) {
        return std::find(open_chain.begin(), open_chain.end(), n) != open_chain.end();
    };

    for (std::size_t ti = 0; ti < file.tables.size(); ++ti) {
        const Table& table = file.tables[ti];
        if (table.row_count == 0) {
            continue;
        }
        const pugi::xml_node element = Table_Element(root, table);
        if (!element) {
            // In a well-formed file a missing table is no fault here and keeps its reset values.
            // After a parse error it may be missing because the parser never got there, so that is
            // reported unless a fault is already recorded.
            if (!well_formed && result.Complete()) {
                // The parser stopped before this table began.
                stop(static_cast<int>(ti), 0,
                     Format_Text(Text_Not_Well_Formed,
                                 {parse_error, "1", Table_Name(file, table)}));
            }
            continue;
        }
        Rows& rows = data.tables[ti];
        const std::vector<pugi::xml_node> elements = Row_Places(element);
        // Runs one step past the last row on purpose. That step catches a parser that stopped
        // inside the table but not inside a row: a table just opened, with no rows yet, is
        // reported at row 1.
        for (std::size_t r = 0; r <= elements.size(); ++r) {
            const int shown = static_cast<int>(r) + 1;
            if (r == elements.size()) {
                if (!well_formed && result.Complete() && cut_short(element)) {
                    stop(static_cast<int>(ti), static_cast<int>(r),
                         Format_Text(Text_Not_Well_Formed,
                                     {parse_error, std::to_string(shown), Table_Name(file, table)}));
                }
                break;
            }
            // Must come before the assignment at the end of the loop, since the table has exactly
            // row_count rows. With a row_count of 10, the eleventh place (r = 10) stops the
            // loading.
            if (static_cast<int>(r) >= table.row_count) {
                stop(static_cast<int>(ti), static_cast<int>(r),
                     Format_Text(Text_Too_Many_Rows, {Table_Name(file, table),
                                                      std::to_string(table.row_count),
                                                      std::to_string(shown)}));
                break;
            }
            // The DMX file writes its rows as "Row".
            if (elements[r].type() != pugi::node_element ||
                !Same_Text_Ascii(elements[r].name(), Row_Name)) {
                stop(static_cast<int>(ti), static_cast<int>(r),
                     Format_Text(Text_Not_A_Row, {Place_Text(elements[r]), Table_Name(file, table),
                                                  std::to_string(shown)}));
                break;
            }
            if (!well_formed && cut_short(elements[r])) {
                // The parser stopped inside this row: it may be cut short.
                stop(static_cast<int>(ti), static_cast<int>(r),
                     Format_Text(Text_Not_Well_Formed,
                                 {parse_error, std::to_string(shown), Table_Name(file, table)}));
                break;
            }
            // The row is built aside and moved into the table only when it is complete, so a row
            // that lacks a required attribute leaves no half-filled cells behind.
            Row cells(table.columns.size());
            // Lets complete_row tell a value read from the file from one filled in through
            // missing_value.
            std::vector<bool> present(table.columns.size(), false);
            const Column* lacking = nullptr;
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                const Column& col = table.columns[c];
                const pugi::xml_attribute a = elements[r].attribute(col.attribute.c_str());
                if (a) {
                    cells[c] = a.value();
                    present[c] = true;
                } else if (col.if_missing == If_Missing::Stop) {
                    lacking = &col;
                    break;
                } else {
                    cells[c] = col.missing_value;
                }
            }
            if (lacking) {
                stop(static_cast<int>(ti), static_cast<int>(r),
                     Format_Text(Text_Missing_Attribute, {std::to_string(shown),
                                                          Table_Name(file, table),
                                                          lacking->attribute}));
                break;
            }
            // Runs after the gaps are filled and before the row is stored, and not at all for a
            // row that stopped the loading.
            if (file.complete_row) {
                file.complete_row(static_cast<int>(ti), cells, present);
            }
            rows[r] = std::move(cells);
        }
        // A fault in one table ends the loading; the tables after it in the list keep their reset
        // values.
        if (!result.Complete()) {
            break;
        }
    }
    if (!well_formed && result.Complete()) {
        // The fault lies after every table's rows.
        result.status = Load_Result::Status::Partial;
        result.message = Format_Text(Text_Load_Partial, {file_name, parse_error});
    }
    return result;
}

void Build_Document(const File& file, const File_Data& data, pugi::xml_document& doc) {
    doc.reset();
    pugi::xml_node root = doc.append_child(file.root.c_str());
    if (!file.comment.empty()) {
        // Appended to the document after the root, so the comment follows the document element in
        // the file.
        doc.append_child(pugi::node_comment).set_value(file.comment.c_str());
    }
    for (std::size_t ti = 0; ti < file.tables.size(); ++ti) {
        const Table& table = file.tables[ti];
        // The element is created before the test for rows, so a table without content still
        // appears in the file and is found when tables are required on loading.
        pugi::xml_node element = table.element.empty() ? root : root.append_child(table.element.c_str());
        if (table.row_count == 0 || ti >= data.tables.size()) {
            continue;
        }
        const Rows& rows = data.tables[ti];
        // Rows from the first empty key on are not written, even if later rows have a key.
        const int content = Content_Rows(table, rows);
        for (int r = 0; r < content; ++r) {
            pugi::xml_node row = element.append_child(Row_Name);
            const Row& cells = rows[static_cast<std::size_t>(r)];
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                // A row with fewer cells than columns gets empty attributes instead of missing
                // ones, so loading the file again does not trigger the missing-attribute handling.
                row.append_attribute(table.columns[c].attribute.c_str())
                    .set_value(c < cells.size() ? cells[c].c_str() : "");
            }
        }
    }
}

std::string File_Text(const File& file, const File_Data& data) {
    pugi::xml_document doc;
    Build_Document(file, data, doc);
    return Xml_To_String(doc);
}

bool Save_File(const File& file, const File_Data& data, const std::filesystem::path& path,
               std::string* error) {
    pugi::xml_document doc;
    Build_Document(file, data, doc);
    return Save_Xml_File(doc, path, error);
}

std::vector<std::string> Number_Items(int first, int last) {
    std::vector<std::string> items;
    // Both ends are included: 2 to 4 reserves 4 - 2 + 1 = 3 items. The max stops a reversed range
    // from turning a negative count into a huge unsigned one; such a range gives an empty list.
    items.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
    for (int i = first; i <= last; ++i) {
        items.push_back(std::to_string(i));
    }
    return items;
}

// Joins the parts without separators, so any space around the row number has to be in the texts
// themselves. The row is printed as given; Check_Ranges passes it counted from 1.
std::string Row_Message(int prefix_text, int row, int rule_text, std::string_view suffix) {
    std::string m = Txt(prefix_text);
    m += std::to_string(row);
    m += Txt(rule_text);
    m += suffix;
    return m;
}

std::string Format_Text(int text, const std::vector<std::string>& args) {
    const std::string& pattern = Txt(text);
    std::string out;
    out.reserve(pattern.size() + 64);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The pattern is read once from left to right, so a "%1" inside an inserted argument is
        // not replaced again. Only one digit counts: "%10" is argument 1 followed by "0". A
        // placeholder without an argument vanishes, and any other percent sign is copied.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
            }
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace kt::family

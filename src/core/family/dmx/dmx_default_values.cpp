/*
 * Declares the table of DMX channels, loads it, checks it and writes it back. The load first reads
 * the channel count from the ParGen.xml beside the values file, cuts the shared declaration to
 * that many rows and hands it to the common table loader. Saving goes the other way with code of
 * its own: it builds the XML from the rows in memory, so the number of rows written is whatever
 * the load set up.
 */
#include "family/dmx/dmx_default_values.h"

#include <algorithm>
#include <array>

#include "common/convert.h"
#include "common/xml.h"
#include "family/common/range_check.h"

namespace kt::family {

namespace {

constexpr int Text_Channels_Out_Of_Range = 2671;

constexpr std::array<Range_Rule, 1> Rules{{{DMX_Col::Default_Value, 0, 255, 2608}}};

} // namespace

// Built on the first call and shared from then on, always with 512 rows. Code that needs another
// count takes a copy from DMX_File_For and leaves this one unchanged.
const File& DMX_File() {
    static const File file = [] {
        Table t;
        t.row_count = DMX_Max_Channels;
        t.key_column = DMX_Col::Default_Value;
        t.row_number_header = 2604;
        t.row_number_width = 60;
        Column value;
        value.attribute = "Default_Value";
        value.header_text = 2605;
        value.width = 110;
        value.reset_value = "0";
        value.missing_value = "0";
        Column mnemonic;
        mnemonic.attribute = "Mnemonic";
        mnemonic.header_text = 2606;
        mnemonic.width = 265;
        t.columns = {value, mnemonic};
        File f;
        f.file_name = "DMX_Default_Values.xml";
        f.root = "DMX_Default_Values";
        f.comment = "SW_VERSION = 1.001";
        f.tables.push_back(std::move(t));
        return f;
    }();
    return file;
}

File DMX_File_For(int channels) {
    File f = DMX_File();
    f.tables[0].row_count = std::clamp(channels, 0, DMX_Max_Channels);
    return f;
}

int DMX_Channels(const std::filesystem::path& par_gen_file, std::string& message) {
    message.clear();
    pugi::xml_document doc;
    std::string error;
    // Whatever makes the load fail, the count falls back to 512 with an empty message; the error
    // text is dropped.
    if (!Load_Xml_File(par_gen_file, doc, error)) {
        return DMX_Max_Channels;
    }
    const auto text = Child_Text(First_Node(doc), "DMX_Num_Channels");
    const int channels = text ? Str_To_Int_Def(*text, DMX_Max_Channels) : DMX_Max_Channels;
    // More than a universe would only make a table of empty channels, and a
    // negative count none at all.
    const int shown = std::clamp(channels, 0, DMX_Max_Channels);
    // A count of 600 gives 512 and a message naming both numbers; -3 gives 0 in the same way.
    if (shown != channels) {
        message = Format_Text(Text_Channels_Out_Of_Range,
                              {std::to_string(channels), std::to_string(shown)});
    }
    return shown;
}

Load_Result Load_DMX(const File& file, const std::filesystem::path& path, File_Data& data) {
    Load_Result result = Load_File(file, path, data);
    // Rows beyond the channels belong to a longer channel count: not a fault.
    if (result.status == Load_Result::Status::Partial && result.row >= file.tables[0].row_count) {
        // The test takes result.row as counted from 0: with 100 channels a stop at row 100 is
        // forgiven, one at row 99 stays a fault. The fresh result drops the partial status, so
        // file_found has to be set again.
        result = Load_Result{};
        result.file_found = true;
    }
    return result;
}

Load_Result Load_DMX_Default_Values(const std::filesystem::path& path, File_Data& data) {
    std::string message;
    const int channels = DMX_Channels(path.parent_path() / "ParGen.xml", message);
    Load_Result result = Load_DMX(DMX_File_For(channels), path, data);
    // Only a complete load takes the channel count's message, so the message of a failed load is
    // not overwritten.
    if (result.Complete()) {
        result.message = message;
    }
    return result;
}

void Build_DMX_Document(const File_Data& data, pugi::xml_document& doc) {
    const File& file = DMX_File();
    doc.reset();
    pugi::xml_node root = doc.append_child(file.root.c_str());
    // Appended to the document rather than to the root, which places the comment after the root
    // element.
    doc.append_child(pugi::node_comment).set_value(file.comment.c_str());
    for (const Row& cells : data.tables[0]) {
        pugi::xml_node row = root.append_child("Row");
        row.append_attribute("Default_Value").set_value(cells[DMX_Col::Default_Value].c_str());
        row.append_attribute("Mnemonic").set_value(cells[DMX_Col::Mnemonic].c_str());
    }
}

std::string DMX_File_Text(const File_Data& data) {
    pugi::xml_document doc;
    Build_DMX_Document(data, doc);
    return Xml_To_String(doc);
}

bool Save_DMX(const File_Data& data, const std::filesystem::path& path, std::string* error) {
    pugi::xml_document doc;
    Build_DMX_Document(data, doc);
    return Save_Xml_File(doc, path, error);
}

std::string DMX_Check(const File_Data& data) {
    const Rows& rows = data.tables[0];
    // The count passed is the table's own size, not 512, because a load may have made fewer rows.
    return Check_Ranges(rows, static_cast<int>(rows.size()), Rules, 2607);
}

} // namespace kt::family

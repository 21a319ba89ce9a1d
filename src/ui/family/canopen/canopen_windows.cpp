#include "canopen_windows.h"

#include "common/convert.h"
#include "family/canopen/canopen_tables.h"
#include "family/canopen/eds_writer.h"
#include "texts/text_table.h"

namespace kt::ui {

namespace {

namespace kf = kt::family;

/// The three windows differ by their file, texts and tab names: `base` is the
/// window's caption text; description, OK, Cancel, Delete Row, Insert Row and
/// the two tab texts follow it.
Window_Decl CANopen_Window(const char* name, const kf::File& (*file)(),
                           std::string (*check)(const kf::File_Data&),
                           std::filesystem::path kt::App_State::*path, int base,
                           const char* first_page, const char* second_page, int delete_question) {
    Window_Decl d;
    d.Name = name;
    d.File = file;
    d.Check = check;
    d.Path = path;
    d.Caption_Text = base;
    d.Desc_Text = base + 1;
    d.Client_Width = 800;
    d.OK = {base + 2};
    d.Cancel = {base + 3};
    d.Del_Row = {base + 4};
    d.Ins_Row = {base + 5};
    d.Grids = {{kf::CANopen_First_Table, "sga", first_page, base + 6},
               {kf::CANopen_Second_Table, "sgb", second_page, base + 7}};
    d.Delete_Question = delete_question;
    return d;
}

/// The SDO server rows as the EDS file describes them: one object per row.
std::vector<kt::Eds_Sdo_Row> Sdo_Objects(const kf::Table& table, const kf::Rows& rows) {
    using C = kf::SDO_Server_Col;
    std::vector<kt::Eds_Sdo_Row> out;
    const int content = kf::Content_Rows(table, rows);
    for (int r = 0; r < content; ++r) {
        const kf::Row& row = rows[static_cast<std::size_t>(r)];
        out.push_back(kt::Eds_Sdo_Row{kt::Str_To_Int_Def(row[C::Index], 0),
                                      kt::Str_To_Int_Def(row[C::SubIndex], 0),
                                      kt::Str_To_Int_Def(row[C::NByte], 0)});
    }
    return out;
}

/// The ranges of both tables, then no object given twice (the EDS file the
/// server's tables are described in holds each index and sub-index once).
std::string SDO_Server_OK_Check(const kf::File_Data& data) {
    std::string message = kf::SDO_Server_Check(data);
    if (!message.empty()) {
        return message;
    }
    const kf::File& file = kf::SDO_Server_File();
    return kt::Check_Eds_Sdo_Rows(
        Sdo_Objects(file.tables[kf::CANopen_First_Table], data.tables[kf::CANopen_First_Table]),
        Sdo_Objects(file.tables[kf::CANopen_Second_Table], data.tables[kf::CANopen_Second_Table]),
        kt::Txt(1206), kt::Txt(1207));
}

} // namespace

const Window_Decl& SDO_Server_Window() {
    static const Window_Decl d =
        CANopen_Window("TFSet_SDO_Server_Access", &kf::SDO_Server_File, &SDO_Server_OK_Check,
                       &kt::App_State::File_CANopen_SDO_Server, 1200, "TS_SDO_Read",
                       "TS_SDO_Write", 1226);
    return d;
}

const Window_Decl& SDO_Client_Window() {
    static const Window_Decl d =
        CANopen_Window("TFSet_SDO_Client_Access", &kf::SDO_Client_File, &kf::SDO_Client_Check,
                       &kt::App_State::File_CANopen_SDO_Client, 1300, "TS_SDO_Read",
                       "TS_SDO_Write", 1331);
    return d;
}

const Window_Decl& PDO_Access_Window() {
    static const Window_Decl d =
        CANopen_Window("TFSet_PDO_Access", &kf::PDO_Access_File, &kf::PDO_Access_Check,
                       &kt::App_State::File_CANopen_PDO_Access, 1400, "TS_Receive_PDO",
                       "TS_Transmit_PDO", 1435);
    return d;
}

} // namespace kt::ui

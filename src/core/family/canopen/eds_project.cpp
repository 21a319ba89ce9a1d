/*
 * Gathers the PDO and SDO server rows of a project into one Eds_Input for building an EDS file.
 * Each file is read into raw rows by Read_Tables, which are then converted to numbers by
 * Collect_Pdos or Collect_Sdo_Rows. The first failure stops the chain and leaves its message in
 * `error`. PDO cells fall back to defaults, whereas an SDO row with an unreadable number is
 * refused.
 */
#include "family/canopen/eds_project.h"

#include "common/convert.h"
#include "common/xml.h"
#include "family/canopen/canopen_tables.h"
#include "texts/text_table.h"

namespace kt {
namespace {

using family::Raw_Row;

/// The rows of both tables of a CANopen file as the file gives them; a missing
/// file gives none. False and a message when it cannot be loaded or lacks a
/// table element.
bool Read_Tables(const std::filesystem::path& path, const family::File& file,
                 std::vector<Raw_Row>& first, std::vector<Raw_Row>& second, std::string& error) {
    pugi::xml_document doc;
    bool missing = false;
    // A missing file is a valid state of a project: the message is dropped and both row lists stay
    // as they were passed in. Other load failures keep their message.
    if (!Load_Xml_File(path, doc, error, &missing)) {
        if (missing) {
            error.clear();
            return true;
        }
        return false;
    }
    const pugi::xml_node root = First_Node(doc);
    // Same order as file.tables, so index t selects both the description and its destination.
    std::vector<Raw_Row>* out[] = {&first, &second};
    for (std::size_t t = 0; t < 2; ++t) {
        const family::Table& table = file.tables[t];
        const pugi::xml_node element = root.child(table.element.c_str());
        if (!element) {
            error = path.string() + Txt(2415) + table.element;
            return false;
        }
        *out[t] = family::Raw_Rows(table, element);
    }
    return true;
}

// An absent cell gives a reference to a static empty string, so returning by reference is valid in
// both cases. A present cell's reference lives only as long as the row.
const std::string& Cell(const Raw_Row& row, int column) {
    static const std::string empty;
    const auto& c = row.cells[static_cast<std::size_t>(column)];
    return c ? *c : empty;
}

bool Collect_Pdos(const std::vector<Raw_Row>& rows, const std::filesystem::path& path,
                  const std::string& element, std::vector<Eds_Pdo>& pdos, std::string& error) {
    using family::PDO_Col;
    // Tested before the loop, so a table with too many rows adds none to `pdos`.
    if (rows.size() > static_cast<std::size_t>(Eds_Max_Pdos)) {
        error = path.string() + ", " + element + Txt(2417);
        return false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // An absent or non-numeric COB-ID becomes 0 and such a Dimension 8, so these cells alone
        // do not stop the collection.
        const Eds_Pdo pdo{Str_To_Int_Def(Cell(rows[i], PDO_Col::COB_ID), 0),
                          Str_To_Int_Def(Cell(rows[i], PDO_Col::Dimension), 8)};
        // This range is wider than the 1..8 of the window's check: a stored 0 or 9 passes here,
        // 256 does not. The message counts rows from 1.
        if (pdo.Dimension < 0 || pdo.Dimension > 255) {
            error = path.string() + ", " + element + Txt(2419) + std::to_string(i + 1);
            return false;
        }
        pdos.push_back(pdo);
    }
    return true;
}

bool Collect_Sdo_Rows(const std::vector<Raw_Row>& rows, const std::filesystem::path& path,
                      const std::string& element, std::vector<Eds_Sdo_Row>& out,
                      std::string& error) {
    using family::SDO_Server_Col;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto index = Try_Str_To_Int(Cell(rows[i], SDO_Server_Col::Index));
        const auto sub = Try_Str_To_Int(Cell(rows[i], SDO_Server_Col::SubIndex));
        const auto nbyte = Try_Str_To_Int(Cell(rows[i], SDO_Server_Col::NByte));
        // An absent cell reads as empty text, so it too has to convert to a number for the row to
        // be accepted.
        if (!index || !sub || !nbyte) {
            error = path.string() + ", " + element + Txt(2418) + std::to_string(i + 1);
            return false;
        }
        out.push_back(Eds_Sdo_Row{*index, *sub, *nbyte});
    }
    return true;
}

} // namespace

std::optional<Eds_Input> Collect_Eds_Input(const std::filesystem::path& file_pdo_access,
                                           const std::filesystem::path& file_sdo_server,
                                           std::string& error) {
    const family::File& pdo_file = family::PDO_Access_File();
    const family::File& sdo_file = family::SDO_Server_File();
    std::vector<Raw_Row> receive, transmit, sdo_read, sdo_write;
    Eds_Input in;
    // The order matters: || stops at the first failure, and each table must be read before its
    // rows are collected.
    if (!Read_Tables(file_pdo_access, pdo_file, receive, transmit, error) ||
        !Collect_Pdos(receive, file_pdo_access, pdo_file.tables[0].element, in.Receive, error) ||
        !Collect_Pdos(transmit, file_pdo_access, pdo_file.tables[1].element, in.Transmit,
                      error) ||
        !Read_Tables(file_sdo_server, sdo_file, sdo_read, sdo_write, error) ||
        !Collect_Sdo_Rows(sdo_read, file_sdo_server, sdo_file.tables[0].element, in.Sdo_Read,
                          error) ||
        !Collect_Sdo_Rows(sdo_write, file_sdo_server, sdo_file.tables[1].element, in.Sdo_Write,
                          error)) {
        return std::nullopt;
    }
    // Two sections of one name make a file that EDS readers refuse.
    error =
        Check_Eds_Sdo_Rows(in.Sdo_Read, in.Sdo_Write,
                           file_sdo_server.filename().string() + ", " + sdo_file.tables[0].element,
                           file_sdo_server.filename().string() + ", " + sdo_file.tables[1].element);
    if (!error.empty()) {
        return std::nullopt;
    }
    return in;
}

} // namespace kt

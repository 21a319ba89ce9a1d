#include "family/canopen/eds_project.h"

#include "common/convert.h"
#include "common/xml.h"
#include "texts/text_table.h"

namespace kt {
namespace {

/// The table element `name` below the document's first node; a message when
/// it is missing.
pugi::xml_node Table(const pugi::xml_document& doc, const char* name,
                     const std::filesystem::path& file, std::string& error) {
    const pugi::xml_node table = First_Node(doc).child(name);
    if (!table) {
        error = file.string() + Txt(2415) + name;
    }
    return table;
}

bool Collect_Pdos(const pugi::xml_document& doc, const char* name,
                  const std::filesystem::path& file, std::vector<Eds_Pdo>& pdos,
                  std::string& error) {
    const pugi::xml_node table = Table(doc, name, file, error);
    if (!table) {
        return false;
    }
    int row = 0;
    for (const pugi::xml_node& r : table.children()) {
        if (r.type() != pugi::node_element) {
            continue;
        }
        ++row;
        if (row > Eds_Max_Pdos) {
            error = file.string() + ", " + name + Txt(2417);
            return false;
        }
        Eds_Pdo pdo{Str_To_Int_Def(r.attribute("COB-ID").value(), 0),
                    Str_To_Int_Def(r.attribute("Dimension").value(), 8)};
        if (pdo.Dimension < 0 || pdo.Dimension > 255) {
            error = file.string() + ", " + name + Txt(2419) + std::to_string(row);
            return false;
        }
        pdos.push_back(pdo);
    }
    return true;
}

bool Collect_Sdo_Rows(const pugi::xml_document& doc, const char* name,
                      const std::filesystem::path& file, std::vector<Eds_Sdo_Row>& rows,
                      std::string& error) {
    const pugi::xml_node table = Table(doc, name, file, error);
    if (!table) {
        return false;
    }
    int row = 0;
    for (const pugi::xml_node& r : table.children()) {
        if (r.type() != pugi::node_element) {
            continue;
        }
        ++row;
        const auto index = Try_Str_To_Int(r.attribute("Index").value());
        const auto sub = Try_Str_To_Int(r.attribute("SubIndex").value());
        const auto nbyte = Try_Str_To_Int(r.attribute("NByte").value());
        if (!index || !sub || !nbyte) {
            error = file.string() + ", " + name + Txt(2418) + std::to_string(row);
            return false;
        }
        rows.push_back(Eds_Sdo_Row{*index, *sub, *nbyte});
    }
    return true;
}

/// Loads a table file; true with an empty document when it does not exist.
bool Load(const std::filesystem::path& file, pugi::xml_document& doc, bool& found,
          std::string& error) {
    bool missing = false;
    if (!Load_Xml_File(file, doc, error, &missing)) {
        if (missing) {
            error.clear();
            found = false;
            return true;
        }
        return false;
    }
    found = true;
    return true;
}

} // namespace

std::optional<Eds_Input> Collect_Eds_Input(const std::filesystem::path& file_pdo_access,
                                           const std::filesystem::path& file_sdo_server,
                                           std::string& error) {
    Eds_Input in;
    bool found = false;
    pugi::xml_document pdo;
    if (!Load(file_pdo_access, pdo, found, error)) {
        return std::nullopt;
    }
    if (found && (!Collect_Pdos(pdo, "Receive_PDO", file_pdo_access, in.Receive, error) ||
                  !Collect_Pdos(pdo, "Transmit_PDO", file_pdo_access, in.Transmit, error))) {
        return std::nullopt;
    }
    pugi::xml_document sdo;
    if (!Load(file_sdo_server, sdo, found, error)) {
        return std::nullopt;
    }
    if (found && (!Collect_Sdo_Rows(sdo, "SDO_Read", file_sdo_server, in.Sdo_Read, error) ||
                  !Collect_Sdo_Rows(sdo, "SDO_Write", file_sdo_server, in.Sdo_Write, error))) {
        return std::nullopt;
    }
    return in;
}

} // namespace kt

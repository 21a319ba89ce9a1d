#include "family/snmp/mib_project.h"

#include "common/text.h"
#include "common/xml.h"
#include "texts/text_table.h"

namespace kt {
namespace {

bool Collect_Table(const pugi::xml_node& root, const char* element,
                   const std::filesystem::path& file, std::vector<Mib_Entry>& entries,
                   std::string& error) {
    const pugi::xml_node table = root.child(element);
    if (!table) {
        error = file.string() + Txt(2415) + element;
        return false;
    }
    for (const pugi::xml_node& row : table.children("row")) {
        const pugi::xml_attribute enable = row.attribute("Enable");
        if (!enable || Upper_Ascii(enable.value()) != "Y") {
            continue;
        }
        if (entries.size() == static_cast<std::size_t>(Mib_Max_Entries)) {
            error = file.string() + ", " + element + Txt(2416);
            return false;
        }
        entries.push_back(Mib_Entry{row.attribute("Description").value(),
                                    Upper_Ascii(row.attribute("Type").value()) == "INT"});
    }
    return true;
}

} // namespace

std::optional<Mib_Entries> Collect_Mib_Entries(const std::filesystem::path& file_snmp_trap,
                                               std::string& error) {
    Mib_Entries entries;
    pugi::xml_document doc;
    bool missing = false;
    if (!Load_Xml_File(file_snmp_trap, doc, error, &missing)) {
        if (missing) {
            error.clear();
            return entries;
        }
        return std::nullopt;
    }
    const pugi::xml_node root = First_Node(doc);
    if (!Collect_Table(root, "SNMP_Trap_Read", file_snmp_trap, entries.Read, error) ||
        !Collect_Table(root, "SNMP_Trap_Write", file_snmp_trap, entries.Write, error)) {
        return std::nullopt;
    }
    return entries;
}

} // namespace kt

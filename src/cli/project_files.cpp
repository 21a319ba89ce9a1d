/*
 * Gives commands one uniform way to load, check and save the different files of a configuration
 * folder. A table pairs each file name with a loader; a loader reads the file from a folder and
 * returns functions that check the data, save it and, for the access tables, list the faults line
 * by line. Those functions share ownership of the loaded data, so it lives as long as the result
 * does. A loader that fails returns nothing and leaves the cause in `reason`.
 */
#include "project_files.h"

#include "command.h"

#include "bacnet_access/access_tables.h"
#include "bacnet_access/validation.h"
#include "comm_settings/par_gen.h"
#include "family/devicenet/devicenet_network.h"
#include "family/devicenet/devicenet_offsets.h"
#include "family/family_files.h"
#include "texts/text_table.h"

#include <memory>
#include <ostream>

namespace kt::cli {

bool Open_Configuration_Folder(const char* command, const std::filesystem::path& dir,
                               std::ostream& err) {
    // The error_code overload makes a missing or unreachable path a plain "no" instead of an
    // exception.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        err << command << ": not a configuration folder: \"" << dir.string() << "\"\n";
        return false;
    }
    // Loaded before any file is read, because check messages and column headers come from the text
    // table.
    Ensure_Texts();
    return true;
}

namespace {

namespace fs = std::filesystem;

// Only a regular file counts, so a folder that bears the expected name is also reported as
// missing.
bool Exists(const fs::path& file, std::string& reason) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        return true;
    }
    reason = "no such file: \"" + file.string() + "\"";
    return false;
}

std::optional<Loaded_File> Load_Par_Gen(const fs::path& dir, std::string& reason) {
    const fs::path file = dir / ParGen_File_Name;
    if (!Exists(file, reason)) {
        return std::nullopt;
    }
    auto settings = Read_ParGen(file, reason);
    if (!settings) {
        return std::nullopt;
    }
    // Held by shared_ptr because both functions below work on the same settings after this one has
    // returned, and std::function needs captures that can be copied.
    auto s = std::make_shared<ParGen_Settings>(*settings);
    return Loaded_File{
        [s] { return Controllo_Dati_Text(*s) != 0 ? Controllo_Dati(*s) : std::string(); },
        [s](const fs::path& out, std::string& error) { return Write_ParGen(*s, out, error); },
        {}};
}

/// The header a column of the access tables shows in its grid, for a BACnet type.
std::string Column_Header(Access_Kind kind, int column, int app_bacnet_type) {
    // A negative column would turn into a huge index when cast to size_t, so it gives an empty
    // header instead.
    if (column < 0) {
        return {};
    }
    const Column_Spec& spec = Access_Columns(kind)[static_cast<std::size_t>(column)];
    // The device column's header depends on the BACnet type; the others have a fixed text in their
    // column spec.
    return Txt(column == Read_Col::Device ? Device_Header_Text(kind, app_bacnet_type)
                                          : spec.header_text);
}

std::optional<Loaded_File> Load_Access(const fs::path& dir, std::string& reason) {
    const fs::path file = dir / Access_File_Name;
    if (!Exists(file, reason)) {
        return std::nullopt;
    }
    auto t = std::make_shared<BACnet_Access_Tables>();
    // The BACnet type as the window reads it; its hint about a missing type is
    // not a fault of this file.
    std::string hint;
    // This value comes from a second file in the same folder. It is stored with the tables because
    // checking, saving and listing faults all depend on it.
    t->App_BACnet_Type = Read_App_BACnet_Type(dir / ParGen_File_Name, hint);
    if (!Load_Access_File(file, t->read, t->write, reason)) {
        return std::nullopt;
    }
    return Loaded_File{
        [t] { return Controllo_dati(t->read, t->write, t->App_BACnet_Type).message; },
        [t](const fs::path& out, std::string& error) {
            return Save_Access_File(out, t->read, t->write, t->App_BACnet_Type, error);
        },
        [t] {
            std::vector<std::string> lines;
            // Each fault becomes one line made of table, row, column header and message, for
            // example "Read row 3, " followed by the header, a colon and the message.
            for (const Access_Check& f : All_Access_Faults(t->read, t->write, t->App_BACnet_Type)) {
                lines.push_back(std::string(f.table == Access_Kind::Read ? "Read" : "Write") +
                                " row " + std::to_string(f.row) + ", " +
                                Column_Header(f.table, f.column, t->App_BACnet_Type) + ": " +
                                f.message);
            }
            return lines;
        }};
}

/// The DeviceNet byte offsets, over the slaves of the network file beside them.
std::optional<Loaded_File> Load_DeviceNet_Offsets(const fs::path& dir, std::string& reason) {
    const fs::path file = dir / family::DeviceNet_Offset_File_Name;
    if (!Exists(file, reason)) {
        return std::nullopt;
    }
    auto dn = std::make_shared<family::DeviceNet_Offsets>();
    // Needs two files: the network list supplies the slaves and the offset file their offsets.
    // Only the offset file was tested for existence above, so a problem with the network list
    // shows up in the load result.
    const family::Load_Result r =
        family::Load_DeviceNet_Offsets(dir / family::DeviceNet_Network_File().file_name, file, *dn);
    // Anything short of a complete load is refused, so partly read data never reaches the check or
    // save functions.
    if (!r.Complete()) {
        reason = r.message;
        return std::nullopt;
    }
    return Loaded_File{[dn] { return family::Check_Data(*dn); },
                       [dn](const fs::path& out, std::string& error) {
                           // The window writes nothing while the network lists no slave.
                           if (dn->slaves.empty()) {
                               error = "nothing to write: " +
                                       family::DeviceNet_Network_File().file_name +
                                       " lists no slave";
                               return false;
                           }
                           return family::Save_Offset_Slave_DN(out, *dn, &error);
                       },
                       {}};
}

// Wraps a family file description as a table entry. The functions keep a reference to `kind`, not
// a copy, so it must outlive the table; the entries passed in come from family::File_Kinds().
Project_File_Kind Family_Kind(const family::File_Kind& kind) {
    const family::File& f = kind.file();
    return {f.file_name,
            [&kind](const fs::path& dir, std::string& reason) -> std::optional<Loaded_File> {
                const family::File& decl = kind.file();
                const fs::path file = dir / decl.file_name;
                if (!Exists(file, reason)) {
                    return std::nullopt;
                }
                auto data = std::make_shared<family::File_Data>();
                const family::Load_Result r =
                    kind.load ? kind.load(file, *data) : family::Load_File(decl, file, *data);
                if (!r.Complete()) {
                    reason = r.message;
                    return std::nullopt;
                }
                return Loaded_File{[&kind, data] { return kind.check(*data); },
                                   [&kind, data](const fs::path& out, std::string& error) {
                                       return kind.save ? kind.save(*data, out, &error)
                                                        : family::Save_File(kind.file(), *data, out,
                                                                            &error);
                                   },
                                   {}};
            }};
}

} // namespace

const std::vector<Project_File_Kind>& Project_File_Kinds() {
    // Built once, on first use, and not changed afterwards, so references and pointers into it
    // stay valid until the program ends.
    static const std::vector<Project_File_Kind> kinds = [] {
        std::vector<Project_File_Kind> k{
            {ParGen_File_Name, Load_Par_Gen},
            {Access_File_Name, Load_Access},
        };
        for (const family::File_Kind& f : family::File_Kinds()) {
            k.push_back(Family_Kind(f));
            // The byte offsets follow their network list; they are no table file.
            if (&f.file() == &family::DeviceNet_Network_File()) {
                k.push_back({family::DeviceNet_Offset_File_Name, Load_DeviceNet_Offsets});
            }
        }
        return k;
    }();
    return kinds;
}

// Matches the whole name exactly, including case, and returns a pointer into the shared table that
// the caller must not delete, or nullptr when the name is unknown.
const Project_File_Kind* Find_Project_File_Kind(const std::string& name) {
    for (const Project_File_Kind& k : Project_File_Kinds()) {
        if (k.name == name) {
            return &k;
        }
    }
    return nullptr;
}

CLI::Validator Project_File_Name() {
    return CLI::Validator(
        [](std::string& name) -> std::string {
            if (Find_Project_File_Kind(name)) {
                return {};
            }
            // The message lists the known names, so a mistyped one can be corrected without
            // opening the help.
            return "not a project file this program knows: \"" + name +
                   "\" (known: " + Project_File_Names() + ")";
        },
        "PROJECT_FILE");
}

// Joins the names with ", " in table order; the separator is left out before the first.
std::string Project_File_Names() {
    std::string names;
    for (const Project_File_Kind& k : Project_File_Kinds()) {
        names += names.empty() ? "" : ", ";
        names += k.name;
    }
    return names;
}

} // namespace kt::cli

// check-devices PROJECT_DIR [--timeout MS] [--local-port P] [--json]: asks every
// enabled row of the BACnet read and write tables of the device it addresses
// (BACnet/IP, read only: Who-Is, ReadProperty and ReadPropertyMultiple are all
// that is sent) and prints one line per row, read table first:
// TABLE;ROW;DEVICE;OBJECT;INSTANCE;PROPERTY;RESULT;DETAIL. A summary of the
// results goes to standard error.

#include "bacnet_device_options.h"
#include "command.h"
#include "project_files.h"

#include "bacnet_access/access_tables.h"
#include "common/xml.h"
#include "device_check/device_check.h"

#include <pugixml.hpp>

#include <memory>
#include <ostream>
#include <string>

namespace kt::cli {

namespace {

constexpr int Exit_Nothing_Checked = 3;

struct Options {
    std::string project_dir;
    std::string timeout = "1000";
    std::string local_port = "0";
    bool json = false;
};

int Run_Check_Devices(const Options& o, std::ostream& out, std::ostream& err) {
    const std::filesystem::path dir = o.project_dir;
    if (!Open_Configuration_Folder("check-devices", dir, err)) {
        return Exit_Usage;
    }
    const std::filesystem::path par_gen = dir / ParGen_File_Name;
    {
        // A ParGen.xml that cannot be read is a configuration that cannot be loaded;
        // a missing one gives the defaults, as for the compiler.
        pugi::xml_document doc;
        std::string error;
        bool missing = false;
        if (!Load_Xml_File(par_gen, doc, error, &missing) && !missing) {
            err << "check-devices: " << error << "\n";
            return Exit_Usage;
        }
    }
    BACnet_Access_Tables tables;
    std::string hint;
    tables.App_BACnet_Type = Read_App_BACnet_Type(par_gen, hint);
    std::string error;
    if (!Load_Access_File(dir / Access_File_Name, tables.read, tables.write, error)) {
        err << "check-devices: " << error << "\n";
        return Exit_Usage;
    }

    Check_Options options;
    options.timeout_ms = Number_Value(o.timeout);
    options.local_port = static_cast<std::uint16_t>(Number_Value(o.local_port));
    const Check_Report report = Check_Devices(tables, Device_Port(par_gen), options);
    out << (o.json ? Check_Json(report.rows) : Check_Csv(report.rows));
    if (!report.error.empty()) {
        err << "check-devices: " << report.error << "\n";
    }
    const std::string summary = Check_Summary(report.rows);
    err << "check-devices: " << report.rows.size() << " rows"
        << (summary.empty() ? std::string() : ": " + summary) << "\n";
    return Check_Status(report.rows);
}

} // namespace

void Define_check_devices(Tool& tool) {
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "check-devices",
        "Check every enabled BACnet row against its live BACnet/IP device (read only): does the "
        "object and the property exist, and what is its value",
        {{Exit_Ok, "every row was checked and is ok"},
         {Exit_Failure, "a row has another result than ok (or could not be checked)"},
         {Exit_Usage, "bad arguments, or a configuration that cannot be loaded"},
         {Exit_Nothing_Checked,
          "nothing could be checked: no enabled row, an MS/TP configuration, or the local port "
          "or the network cannot be used"}},
        [o](std::ostream& out, std::ostream& err) { return Run_Check_Devices(*o, out, err); });
    command.add_option("PROJECT_DIR", o->project_dir, "the configuration folder")
        ->required()
        ->type_name(Dir_Type);
    Add_Timeout_Option(command, o->timeout);
    Add_Local_Port_Option(command, o->local_port);
    command.add_flag("--json", o->json, "print the rows as a JSON array");
}

} // namespace kt::cli

// read-objects ADDRESS[:PORT] --device-instance N: reads the object list of a
// BACnet/IP device into the list an EDE file gives, and writes it as an EDE file
// or prints it as import-ede --list does. Read only: nothing is written to the
// device.

#include "command.h"

#include "bacnet_access/ede_import.h"
#include "bacnet_access/ede_writer.h"
#include "bacnet_client/object_reader.h"
#include "bacnet_device_options.h"
#include "common/delimited.h"
#include "common/text.h"

#include <memory>
#include <optional>
#include <ostream>

namespace kt::cli {

namespace {

// Reads the objects of one BACnet/IP device and reports them as an EDE file, as a list on the
// output stream, or both, followed by a summary line. Options holds the arguments mostly as raw
// text; Define_read_objects attaches the checks, and Run_Read_Objects converts the text relying on
// them. The client must be open and have its timeout before the objects are read. The EDE file is
// written before the list, so a failed write prints no list.
struct Options {
    std::string address;
    std::string instance;
    std::string local_port = "47808";
    std::string timeout = "1000";
    // Empty means that no file is written; this is independent of list, so both, either or neither
    // may be set.
    std::optional<std::string> ede;
    bool list = false;
};

const char* Mark(bool b) {
    return b ? "Y" : "N";
}

// Stops with Exit_Failure at the first step that fails. With neither --ede nor --list only the
// summary line is printed.
int Run_Read_Objects(const Options& o, std::ostream& out, std::ostream& err) {
    Ensure_Texts();
    bacnet::Endpoint device;
    bacnet::Parse_Endpoint(o.address, device); // checked by the option
    // Number_Value turns unusable text into 0, which is also a valid instance, so only the range
    // check on the option keeps such text out. The same check rules out negative numbers before
    // the cast.
    const auto instance = static_cast<std::uint32_t>(Number_Value(o.instance));
    bacnet::Client client;
    if (!Open_Client(client, Number_Value(o.local_port), "read-objects", err)) {
        return Exit_Failure;
    }
    client.Set_Timeout_Ms(Number_Value(o.timeout));
    bacnet::Object_List_Result result;
    if (const bacnet::Client_Error e =
            bacnet::Read_Device_Objects(client, device, instance, result);
        e) {
        err << "read-objects: " << bacnet::Failure_Text(e) << "\n";
        return Exit_Failure;
    }
    if (o.ede) {
        std::string error;
        const EDE_Header header{"Device " + std::to_string(instance), Local_Time_Text(), Tool_Name};
        if (!Write_EDE_File(*o.ede, result.objects, header, error)) {
            err << "read-objects: " << Txt(bacnet::Txt_EDE_Not_Written) << error << "\n";
            return Exit_Failure;
        }
    }
    if (o.list) {
        // The layout of import-ede --list.
        out << "N;Import;Read;Write;Name;Object Type;Instance;Description;Commandable\n";
        int n = 0;
        for (const TBACnet_Var& v : result.objects) {
            // The counter is raised before printing, so the first row is number 1. Name and
            // description are free text from the device that could hold the ";" separator, so they
            // pass through Csv_Field.
            out << ++n << ";" << Mark(v.import) << ";" << Mark(v.read) << ";" << Mark(v.write)
                << ";" << Csv_Field(v.object_name) << ";" << v.object_type << ";"
                << v.object_instance << ";" << Csv_Field(v.description) << ";"
                << Mark(v.commandable) << "\n";
        }
        out << result.objects.size() << " objects\n";
    }
    out << bacnet::Summary_Text(result) << "\n";
    return Exit_Ok;
}

} // namespace

void Define_read_objects(Tool& tool) {
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "read-objects",
        "Read the object list of a BACnet/IP device (names, descriptions, commandable); write it "
        "as an EDE file for import-ede or list it",
        {{Exit_Ok, "the objects were read (and written or listed)"},
         {Exit_Failure, "the device does not answer or refuses, the local port or the network "
                        "cannot be used, or the EDE file cannot be written"}},
        [o](std::ostream& out, std::ostream& err) { return Run_Read_Objects(*o, out, err); });
    command.add_option("ADDRESS", o->address, "the device's address, port 47808 when left out")
        ->required()
        ->check(BACnet_Address())
        ->type_name("ADDRESS[:PORT]");
    // The range ends one below 4194303, which BACnet reserves as the wildcard instance.
    command
        .add_option("--device-instance", o->instance, "the device's instance number (see discover)")
        ->required()
        ->check(Number_In_Range(0, 4194302))
        ->type_name("N");
    Add_Local_Port_Option(command, o->local_port);
    Add_Timeout_Option(command, o->timeout);
    command
        .add_option("--ede", o->ede, "write the objects as an EDE file (import it with import-ede)")
        ->type_name(File_Type);
    command.add_flag("--list", o->list, "print the objects as import-ede --list does");
}

} // namespace kt::cli

// discover ADDRESS[:PORT] and read-objects ADDRESS[:PORT] --device-instance N:
// the BACnet/IP object reader from the command line. Both only read; nothing is
// ever written to a device.

#include "command.h"

#include "bacnet_access/ede_import.h"
#include "bacnet_access/ede_writer.h"
#include "bacnet_client/client.h"
#include "bacnet_client/messages.h"
#include "bacnet_client/object_reader.h"
#include "common/convert.h"
#include "texts/text_table.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <ostream>

namespace kt::cli {

namespace {

using namespace kt::bacnet;

// Printed only when Parse fails, not for a bad address, port or timeout, which get a one-line
// message. The defaults named here must stay in step with Default_Port and with the 3000 that
// Run_Discover hands to Set_Up.
constexpr const char* Discover_Usage =
    "Usage: discover ADDRESS[:PORT] [--local-port P] [--timeout MS]\n"
    "  ADDRESS[:PORT]  where the Who-Is goes: a device's address or a broadcast address\n"
    "                  (port 47808 when left out); nothing is sent anywhere else\n"
    "  --local-port P  UDP port to send from and listen on (default 47808, 0 picks a free one)\n"
    "  --timeout MS    how long to collect answers (default 3000)\n"
    "Prints one line per answering device: instance;address;max APDU;segmentation;vendor.\n"
    "Exit status: 0 devices found, 1 no device answered or the network failed, 2 usage.\n";

constexpr const char* Read_Usage =
    "Usage: read-objects ADDRESS[:PORT] --device-instance N [--local-port P] [--timeout MS]\n"
    "                    [--ede OUT] [--list]\n"
    "  --device-instance N  the device's instance number (see discover)\n"
    "  --local-port P       UDP port to send from (default 47808, 0 picks a free one)\n"
    "  --timeout MS         wait for each answer (default 1000; every request is tried 3 times)\n"
    "  --ede OUT            write the objects as an EDE file (import it with import-ede)\n"
    "  --list               print the objects as import-ede --list does\n"
    "Exit status: 0 done, 1 the device or the network failed or OUT cannot be written, 2 usage.\n";

// Values stay as typed text, and an empty optional means the option was not given. Set_Up then
// falls back to the default port and timeout, Parse refuses a missing instance for read-objects,
// and without ede no file is written.
struct Options {
    std::string address;
    std::optional<std::string> local_port, timeout, instance, ede;
    bool list = false;
};

/// Parses ADDRESS and the options; `with_value` names the options that take a value.
bool Parse(const Args& args, bool read_objects, Options& o, std::ostream& err,
           std::string_view command) {
    int positional = 0;
    // The index moves by two for an option with a value. For "ADDRESS --timeout 500", i=0 stores
    // the address, i=1 points target at o.timeout, the line after the checks takes "500" from i=2,
    // and the loop goes on at 3.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each branch below either sets this pointer, continues or returns, so it is never null
        // where the value is stored. A new branch has to keep to that.
        std::optional<std::string>* target = nullptr;
        if (a == "--local-port") {
            target = &o.local_port;
        } else if (a == "--timeout") {
            // With read_objects false the next names are not matched, so "discover ADDRESS --ede
            // x" ends in the unknown option branch.
            target = &o.timeout;
        } else if (read_objects && a == "--device-instance") {
            target = &o.instance;
        } else if (read_objects && a == "--ede") {
            target = &o.ede;
        } else if (read_objects && a == "--list") {
            o.list = true;
            // A flag takes no value, so it must skip the value step at the end of the loop.
            continue;
        } else if (a.starts_with("--")) {
            err << command << ": unknown option " << a << "\n";
            return false;
        } else if (positional++ == 0) {
            o.address = a;
            continue;
        } else {
            err << command << ": one address only\n";
            return false;
        }
        if (i + 1 >= args.size()) {
            err << command << ": " << a << " needs a value\n";
            return false;
        }
        // The next word is taken whatever it looks like, even if it starts with "--". An option
        // given twice keeps its last value.
        target->emplace(args[++i]);
    }
    if (positional == 0) {
        // No message of its own: the caller prints the usage text after every false, and that
        // shows the missing ADDRESS.
        return false;
    }
    // Run_Read_Objects dereferences o.instance without a test and relies on this check.
    if (read_objects && !o.instance) {
        err << command << ": --device-instance is required\n";
        return false;
    }
    return true;
}

/// The common set-up: address, local port and timeout checked, socket opened.
/// Returns Exit_Ok or the status to leave with.
int Set_Up(const Options& o, std::string_view command, int default_timeout, Endpoint& device,
           Client& client, int& timeout, std::ostream& err) {
    // The typed values are checked before the socket is opened, so a usage error leaves with
    // status 2 and without touching the network.
    if (!Parse_Endpoint(o.address, device)) {
        err << command << ": " << Txt(Txt_Bad_Device_Address) << "\n";
        return Exit_Usage;
    }
    std::uint16_t local_port = Default_Port;
    if (o.local_port && !Parse_Local_Port(*o.local_port, local_port)) {
        err << command << ": " << Txt(Txt_Bad_Local_Port) << "\n";
        return Exit_Usage;
    }
    timeout = default_timeout;
    if (o.timeout) {
        const auto t = Try_Str_To_Int(*o.timeout);
        // Text that gives no number and a number out of range share one message: 0 and 600001 are
        // refused, 1 and 600000 pass.
        if (!t || *t < 1 || *t > 600000) {
            err << command << ": --timeout expects milliseconds 1..600000\n";
            return Exit_Usage;
        }
        timeout = *t;
    }
    if (const Client_Error e = client.Open(local_port); e) {
        err << command << ": " << Failure_Text(e) << "\n";
        return Exit_Failure;
    }
    return Exit_Ok;
}

// Loads the default texts only into an empty table, so texts that are already there stay. It has
// to run before the first Txt call; Parse can run earlier because its messages are literals.
void Load_Texts() {
    if (Texts().Size() == 0) {
        Texts().Load_Default_Texts();
    }
}

int Run_Discover(const Args& args, std::ostream& out, std::ostream& err) {
    Options o;
    if (!Parse(args, false, o, err, "discover")) {
        err << Discover_Usage;
        return Exit_Usage;
    }
    Load_Texts();
    Endpoint to;
    Client client;
    int timeout = 0;
    // Any nonzero status leaves here, which relies on Exit_Ok being zero.
    if (const int status = Set_Up(o, "discover", 3000, to, client, timeout, err)) {
        return status;
    }
    std::vector<Device_Info> found;
    if (const Client_Error e = client.Who_Is(to, timeout, found); e) {
        err << "discover: " << Failure_Text(e) << "\n";
        return Exit_Failure;
    }
    // Silence is not a Client_Error: Who_Is succeeds with an empty list, and this turns it into
    // status 1 with nothing on out.
    if (found.empty()) {
        err << "discover: " << Txt(Txt_No_Device_Answered) << "\n";
        return Exit_Failure;
    }
    out << "Device;Address;Max APDU;Segmentation;Vendor\n";
    for (const Device_Info& d : found) {
        out << d.i_am.device_instance << ";" << To_String(d.address) << ";" << d.i_am.max_apdu
            << ";" << Segmentation_Text(d.i_am.segmentation) << ";" << d.i_am.vendor << "\n";
    }
    // The count goes to out as well, so whoever parses the rows must expect a header line first
    // and this line last.
    out << Txt(Txt_Devices_Found) << found.size() << "\n";
    return Exit_Ok;
}

std::string Now_Text() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Fills the local tm instead of the shared one that std::localtime returns. A result such as
    // "2024-01-31 09:05" has 16 characters and fits the buffer with its terminator.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

const char* Mark(bool b) {
    return b ? "Y" : "N";
}

// Checks the arguments, opens the socket, reads the complete object list and only then produces
// output. A failed read therefore leaves neither an EDE file nor a partial list.
int Run_Read_Objects(const Args& args, std::ostream& out, std::ostream& err) {
    Options o;
    if (!Parse(args, true, o, err, "read-objects")) {
        err << Read_Usage;
        return Exit_Usage;
    }
    Load_Texts();
    std::uint32_t instance = 0;
    if (!Parse_Device_Instance(*o.instance, instance)) {
        err << "read-objects: " << Txt(Txt_Bad_Device_Instance) << "\n";
        return Exit_Usage;
    }
    Endpoint device;
    Client client;
    int timeout = 0;
    if (const int status = Set_Up(o, "read-objects", 1000, device, client, timeout, err)) {
        return status;
    }
    // Has to come before the read, since Read_Device_Objects is not given the timeout itself.
    // Run_Discover passes its timeout straight to Who_Is instead.
    client.Set_Timeout_Ms(timeout);
    Object_List_Result result;
    if (const Client_Error e = Read_Device_Objects(client, device, instance, result); e) {
        err << "read-objects: " << Failure_Text(e) << "\n";
        return Exit_Failure;
    }
    // The file comes before the listing, so if it cannot be written the command ends with nothing
    // on out, even with --list.
    if (o.ede) {
        std::string error;
        const EDE_Header header{"Device " + std::to_string(instance), Now_Text(), "kt30418-cli"};
        if (!Write_EDE_File(*o.ede, result.objects, header, error)) {
            err << "read-objects: " << Txt(Txt_EDE_Not_Written) << error << "\n";
            return Exit_Failure;
        }
    }
    if (o.list) {
        // The same layout as import-ede --list.
        out << "N;Import;Read;Write;Name;Object Type;Instance;Description;Commandable\n";
        int n = 0;
        for (const TBACnet_Var& v : result.objects) {
            // Rows are numbered from 1, because n is raised before it is printed.
            out << ++n << ";" << Mark(v.import) << ";" << Mark(v.read) << ";" << Mark(v.write)
                << ";" << v.object_name << ";" << v.object_type << ";" << v.object_instance << ";"
                << v.description << ";" << Mark(v.commandable) << "\n";
        }
        out << result.objects.size() << " objects\n";
    }
    // Printed after every successful read, with or without --ede and --list.
    out << Txt(Txt_Objects_Read) << result.objects.size() << Txt(Txt_Other_Objects)
        << result.other_objects << "\n";
    return Exit_Ok;
}

// Constructing this object is what hands Run_Discover over together with its name, usage line and
// summary; nothing else here refers to the function.
const Registrar discover_registrar({
    "discover",
    "discover ADDRESS[:PORT] [--local-port P] [--timeout MS]",
    "Send a Who-Is to the address and print the BACnet/IP devices that answer",
    Run_Discover,
});

const Registrar read_registrar({
    "read-objects",
    "read-objects ADDRESS[:PORT] --device-instance N [--local-port P] [--timeout MS] [--ede OUT] "
    "[--list]",
    "Read the object list of a BACnet/IP device; write it as an EDE file or list it",
    Run_Read_Objects,
});

} // namespace

} // namespace kt::cli

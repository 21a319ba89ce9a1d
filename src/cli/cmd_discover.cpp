// discover [ADDRESS[:PORT]]: one Who-Is to the address the user typed (a
// device's address or a broadcast address), or without one to the broadcast
// address of each local IPv4 interface, and the BACnet/IP devices that answer.
// --low and --high limit the device instances asked for, as Who-Is allows.

#include "command.h"

#include "bacnet_device_options.h"

#include <memory>
#include <optional>
#include <ostream>

namespace kt::cli {

namespace {

// Numbers are kept as text because the option checks work on text, and Number_Value converts them
// at the time of use. The limits are optional so that "not given" differs from 0, which is a valid
// limit.
struct Options {
    std::string address;
    std::string local_port = "47808";
    std::string timeout = "3000";
    std::optional<std::string> low;
    std::optional<std::string> high;
};

// Settles the instance limits and the list of targets first, then opens the socket, sends the
// Who-Is and prints the answers. Rows go to out, failures to err.
int Run_Discover(const Options& o, std::ostream& out, std::ostream& err) {
    Ensure_Texts();
    std::optional<std::uint32_t> low, high;
    // Both limits or neither must be given. The second half runs only when the two agree on that,
    // so *o.high is there whenever *o.low is. Low 10 with high 5 is refused; 10 with 10 passes and
    // asks for a single instance.
    if (o.low.has_value() != o.high.has_value() ||
        (o.low && Number_Value(*o.low) > Number_Value(*o.high))) {
        err << "discover: " << Txt(bacnet::Txt_Low_High) << "\n";
        return Exit_Usage;
    }
    if (o.low) {
        low = static_cast<std::uint32_t>(Number_Value(*o.low));
        high = static_cast<std::uint32_t>(Number_Value(*o.high));
    }
    std::vector<bacnet::Endpoint> to;
    // An empty address means the argument was left out. Both branches fill the same list, so one
    // Who_Is call serves a single target as well as several interfaces.
    if (o.address.empty()) {
        to = bacnet::Broadcast_Targets(bacnet::Local_Interfaces());
        if (to.empty()) {
            err << "discover: " << Txt(bacnet::Txt_No_Broadcast_Interface) << "\n";
            return Exit_Failure;
        }
    } else {
        bacnet::Endpoint e;
        bacnet::Parse_Endpoint(o.address, e); // checked by the option
        to.push_back(e);
    }
    bacnet::Client client;
    // The option check has limited the port to 0..65535, so the cast to 16 bits in Open_Client
    // loses nothing.
    if (!Open_Client(client, Number_Value(o.local_port), "discover", err)) {
        return Exit_Failure;
    }
    std::vector<bacnet::Device_Info> found;
    // Without --low and --high both limits are still empty here, and a Who-Is without a range
    // addresses every device.
    if (const bacnet::Client_Error e = client.Who_Is(to, Number_Value(o.timeout), found, low, high);
        e) {
        err << "discover: " << bacnet::Failure_Text(e) << "\n";
        return Exit_Failure;
    }
    if (found.empty()) {
        err << "discover: " << Txt(bacnet::Txt_No_Device_Answered) << "\n";
        return Exit_Failure;
    }
    out << "Device;Address;Max APDU;Segmentation;Vendor\n";
    for (const bacnet::Device_Info& d : found) {
        out << d.i_am.device_instance << ";" << bacnet::To_String(d.address) << ";"
            << d.i_am.max_apdu << ";" << bacnet::Segmentation_Text(d.i_am.segmentation) << ";"
            << d.i_am.vendor << "\n";
    }
    out << Txt(bacnet::Txt_Devices_Found) << found.size() << "\n";
    return Exit_Ok;
}

} // namespace

void Define_discover(Tool& tool) {
    // The options are bound to these fields by reference and filled after this function has
    // returned. The copy of the pointer in the lambda keeps them alive until the command runs.
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "discover",
        "Send a Who-Is to the address, or without one to the broadcast address of each local "
        "IPv4 interface, and print the BACnet/IP devices that answer (one line each: "
        "instance;address;max APDU;segmentation;vendor)",
        {{Exit_Ok, "devices answered and were listed"},
         {Exit_Failure, "no device answered, no interface can broadcast, or the local port or "
                        "the network cannot be used"}},
        [o](std::ostream& out, std::ostream& err) { return Run_Discover(*o, out, err); });
    // Not marked as required: when it is left out, o->address stays empty and Run_Discover takes
    // the broadcast path.
    command
        .add_option("ADDRESS", o->address,
                    "where the Who-Is goes: a device's address or a broadcast address, port "
                    "47808 when left out; without it, the broadcast address of each local IPv4 "
                    "interface")
        ->check(BACnet_Address())
        ->type_name("ADDRESS[:PORT]");
    Add_Local_Port_Option(command, o->local_port);
    Add_Timeout_Option(command, o->timeout, "how long to collect answers, in milliseconds");
    // Each limit is checked alone here. That they come as a pair and in order is checked in
    // Run_Discover, since it takes both values.
    command
        .add_option("--low", o->low, "ask only devices of this instance or higher (with --high)")
        ->check(Number_In_Range(0, 4194303))
        ->type_name("N");
    command
        .add_option("--high", o->high, "ask only devices of this instance or lower (with --low)")
        ->check(Number_In_Range(0, 4194303))
        ->type_name("N");
}

} // namespace kt::cli

#pragma once
// What the commands that talk to BACnet/IP devices share (discover,
// read-objects, check-devices): the device address check, the --local-port and
// --timeout options and the opening of the client's socket on the local port.

#include "command.h"

#include "bacnet_client/client.h"
#include "bacnet_client/messages.h"
#include "texts/text_table.h"

#include <ostream>

namespace kt::cli {

/// ADDRESS[:PORT] of a BACnet/IP device or a broadcast address (port 47808 by default).
inline CLI::Validator BACnet_Address() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            bacnet::Endpoint e;
            if (bacnet::Parse_Endpoint(text, e)) {
                return {};
            }
            Ensure_Texts();
            return Txt(bacnet::Txt_Bad_Device_Address);
        },
        "", "BACnet_Address");
}

/// --local-port P: the UDP port to send from and listen on, 0..65535.
inline void Add_Local_Port_Option(CLI::App& command, std::string& local_port) {
    command
        .add_option("--local-port", local_port,
                    "UDP port to send from and listen on (0 picks a free one)")
        ->check(Number_In_Range(0, 65535))
        ->capture_default_str()
        ->type_name("P");
}

/// --timeout MS, 1..600000, with what it limits in `meaning`.
inline void
Add_Timeout_Option(CLI::App& command, std::string& timeout,
                   const std::string& meaning =
                       "wait for each answer, in milliseconds; every request is tried 3 times") {
    command.add_option("--timeout", timeout, meaning)
        ->check(Number_In_Range(1, 600000))
        ->capture_default_str()
        ->type_name("MS");
}

/// Opens the client on the local port; false (and the message on `err`) when the
/// port is taken or the network cannot be used.
inline bool Open_Client(bacnet::Client& client, int local_port, std::string_view command,
                        std::ostream& err) {
    if (const bacnet::Client_Error e = client.Open(static_cast<std::uint16_t>(local_port)); e) {
        err << command << ": " << bacnet::Failure_Text(e) << "\n";
        return false;
    }
    return true;
}

} // namespace kt::cli

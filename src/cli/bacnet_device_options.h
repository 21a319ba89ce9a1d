#pragma once
// What discover and read-objects share: the device address check and the
// opening of the client's socket on the local port.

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

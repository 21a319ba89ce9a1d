#pragma once
// Requests to a device on a remote BACnet network: the NPDU names the network
// (DNET) and the device's address there (DADR), and the datagram goes to the
// router that connects that network to ours.

#include "bacnet_client/codec.h"

#include <cstdint>
#include <vector>

namespace kt::bacnet {

/// The destination of a routed request. The address holds 1..255 octets on the
/// wire; 0 octets would mean a broadcast on the remote network.
struct Route {
    std::uint16_t network = 0;         // DNET, 1..65534
    std::vector<std::uint8_t> address; // DADR, DLEN = its size
    friend bool operator==(const Route&, const Route&) = default;
};

/// The hop count every routed request starts with.
inline constexpr std::uint8_t Initial_Hop_Count = 255;

/// The datagram of a request encoded for a device on our own network (BVLC,
/// NPDU without addresses, APDU) with the route put into its NPDU: the control
/// octet gains "destination present", DNET, DLEN and DADR follow it, the hop
/// count ends the NPDU, and the BVLC length grows to match. A datagram whose
/// NPDU already carries addresses, or that is too short to hold one, is given
/// back unchanged.
Bytes Add_Route(const Bytes& datagram, const Route& route);

} // namespace kt::bacnet

/*
 * Turns a locally addressed BACnet/IP request into a routed one by copying it around an inserted
 * destination and then correcting the BVLC length.
 */
#include "bacnet_client/routing.h"

namespace kt::bacnet {

namespace {

constexpr std::size_t Bvlc_Size = 4;
constexpr std::uint8_t Control_Destination = 0x20;
constexpr std::uint8_t Control_Source = 0x08;
constexpr std::uint8_t Control_Network_Message = 0x80;

} // namespace

Bytes Add_Route(const Bytes& datagram, const Route& route) {
    // BVLC (4 octets), NPDU version and control, then the APDU.
    if (datagram.size() < Bvlc_Size + 2 || route.address.size() > 255) {
        return datagram;
    }
    const std::uint8_t control = datagram[Bvlc_Size + 1];
    // A network message or existing address fields would have other octets where the new ones go,
    // so such a datagram stays as it is.
    if (control & (Control_Destination | Control_Source | Control_Network_Message)) {
        return datagram;
    }
    Bytes out;
    out.reserve(datagram.size() + 4 + route.address.size());
    out.insert(out.end(), datagram.begin(), datagram.begin() + Bvlc_Size + 1);
    out.push_back(static_cast<std::uint8_t>(control | Control_Destination));
    out.push_back(static_cast<std::uint8_t>(route.network >> 8));
    out.push_back(static_cast<std::uint8_t>(route.network));
    out.push_back(static_cast<std::uint8_t>(route.address.size()));
    out.insert(out.end(), route.address.begin(), route.address.end());
    out.push_back(Initial_Hop_Count);
    out.insert(out.end(), datagram.begin() + Bvlc_Size + 2, datagram.end());
    // The length covers the whole datagram, so it is set last: 17 octets with a one-octet address
    // become 22, stored as 0x00 0x16.
    out[2] = static_cast<std::uint8_t>(out.size() >> 8);
    out[3] = static_cast<std::uint8_t>(out.size());
    return out;
}

} // namespace kt::bacnet

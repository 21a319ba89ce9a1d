#pragma once
// The one message the user sees for a failed BACnet/IP request, from the text
// table, and the few other texts the reader shows.

#include "bacnet_client/client.h"

#include <string>

namespace kt::bacnet {

inline constexpr int Txt_Bad_Device_Address = 2460;
inline constexpr int Txt_Bad_Local_Port = 2461;
inline constexpr int Txt_Bad_Device_Instance = 2462;
inline constexpr int Txt_No_Device_Answered = 2471;
inline constexpr int Txt_Objects_Read = 2472;
inline constexpr int Txt_Other_Objects = 2473;
inline constexpr int Txt_Devices_Found = 2474;
inline constexpr int Txt_EDE_Not_Written = 2477;

/// The text index for a failure (0 for none).
int Failure_Text_Index(Failure f);

/// The message: the failure's text followed by the detail.
std::string Failure_Text(const Client_Error& e);

/// The name of a segmentation value of an I-Am ("both", "transmit", "receive", "none").
std::string Segmentation_Text(std::uint32_t segmentation);

/// Reads a device instance 0..4194302 (4194303 means "any" and is no device).
bool Parse_Device_Instance(std::string_view text, std::uint32_t& instance);

} // namespace kt::bacnet

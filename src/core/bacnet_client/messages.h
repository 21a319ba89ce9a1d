#pragma once
// The one message the user sees for a failed BACnet/IP request, from the text
// table, and the few other texts the reader shows.

#include "bacnet_client/client.h"
#include "bacnet_client/object_reader.h"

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
inline constexpr int Txt_Asked_Of_Device = 2609; // instance, property, object, address, ms, tries
inline constexpr int Txt_Asked = 2610;           // property, object, address, ms, tries
inline constexpr int Txt_More_Properties = 2611; // first property
inline constexpr int Txt_Missing_Objects = 2612;
inline constexpr int Txt_Lossy_Names = 2613;
inline constexpr int Txt_Property_Problems = 2614;
inline constexpr int Txt_No_Broadcast_Interface = 2615;
inline constexpr int Txt_Low_High = 2616;

/// The text index for a failure (0 for none).
int Failure_Text_Index(Failure f);

/// The message: the failure's text followed by the detail and by what was asked
/// (device instance, object and property, address, time-out and tries).
std::string Failure_Text(const Client_Error& e);

/// The name of a property as BACnet writes it ("object-list", "object-list[0]").
std::string Property_Text(std::uint32_t property, std::optional<std::uint32_t> index);
/// An object as "analog-input 3" ("object type 99 3" for types without a name here).
std::string Object_Text(Object_Id object);

/// The one summary line of a reading: objects read and those of other types,
/// then, where there are any, the objects left out because the device does not
/// have them, those with a name or description not read in full and those with
/// a property that could not be read.
std::string Summary_Text(const Object_List_Result& r);

/// The name of a segmentation value of an I-Am ("both", "transmit", "receive", "none").
std::string Segmentation_Text(std::uint32_t segmentation);

/// Reads a device instance 0..4194302 (4194303 means "any" and is no device).
bool Parse_Device_Instance(std::string_view text, std::uint32_t& instance);

} // namespace kt::bacnet

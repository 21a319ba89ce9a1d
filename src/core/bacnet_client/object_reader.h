#pragma once
// Reads the object list of one BACnet/IP device into the list the EDE reader
// gives, so that the import window, its marks and the append work unchanged.
//
// The Device object's `object-list` is read whole (in segments where the device
// sends them); when the device refuses that in any way (an Abort, a Reject or an
// Error of whatever reason), it is read element by element, element 0 (the
// count) first. Then each object of the 15 types the gateway handles is asked
// for `object-name`, `description` and whether it has a `priority-array`
// (commandable), with ReadPropertyMultiple in batches while the device takes it
// and ReadProperty otherwise. Objects of other types are only counted.
//
// A property of one object that cannot be read leaves that field empty and is
// counted; it never ends the reading of the others. Only a device that stops
// answering (or a cancel, or a broken socket) does. An object the object-list
// names but the device does not have (it answers unknown-object for each of
// its properties) is left out and counted.

#include "bacnet_access/ede_import.h"
#include "bacnet_client/client.h"

#include <functional>

namespace kt::bacnet {

struct Object_List_Result {
    std::vector<TBACnet_Var> objects; // in the order of the device's object-list
    int other_objects = 0;            // objects of types the gateway does not read
    bool used_read_multiple = false;  // the properties came by ReadPropertyMultiple
    bool read_by_index = false;       // object-list was read element by element
    int missing_objects = 0;          // listed in object-list, but unknown to the device: left out
    int lossy_texts = 0;              // objects whose name or description holds "?" for what
                                      // could not be decoded
    int property_problems = 0;        // properties that could not be read (left empty)
};

/// Called after each step with the steps done and the steps known so far.
using Progress_Fn = std::function<void(int done, int total)>;

/// The most objects asked for in one ReadPropertyMultiple request.
inline constexpr int Max_Batch_Objects = 16;

Client_Error Read_Device_Objects(Client& client, const Endpoint& device,
                                 std::uint32_t device_instance, Object_List_Result& out,
                                 const Progress_Fn& progress = {});

} // namespace kt::bacnet

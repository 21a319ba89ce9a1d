#pragma once
// Reads the object list of one BACnet/IP device into the list the EDE reader
// gives, so that the import window, its marks and the append work unchanged.
//
// The Device object's `object-list` is read whole; when the device cannot send
// it in one answer (no segmentation), it is read element by element, element 0
// (the count) first. Then each object of the 15 types the gateway handles is
// asked for `object-name`, `description` and whether it has a `priority-array`
// (commandable), with ReadPropertyMultiple in batches while the device takes it
// and ReadProperty otherwise. Objects of other types are only counted.

#include "bacnet_access/ede_import.h"
#include "bacnet_client/client.h"

#include <functional>

namespace kt::bacnet {

struct Object_List_Result {
    std::vector<TBACnet_Var> objects; // in the order of the device's object-list
    int other_objects = 0;            // objects of types the gateway does not read
    bool used_read_multiple = false;  // the properties came by ReadPropertyMultiple
    bool read_by_index = false;       // object-list was read element by element
};

/// Called after each step with the steps done and the steps known so far.
using Progress_Fn = std::function<void(int done, int total)>;

/// The most objects asked for in one ReadPropertyMultiple request.
inline constexpr int Max_Batch_Objects = 16;

Client_Error Read_Device_Objects(Client& client, const Endpoint& device,
                                 std::uint32_t device_instance, Object_List_Result& out,
                                 const Progress_Fn& progress = {});

} // namespace kt::bacnet

#pragma once
// The DeviceNet master's network list, DeviceNet_Master_Network.xml: the slaves the
// master polls, one row each (node address, input and output byte counts,
// mnemonic), 64 rows. Root DeviceNet_Master_Net with one `row` per slave (ID,
// NB_IN, NB_OUT, Mnemonic); the list ends before the first row whose ID is blank.
//
// A row without one of the four attributes, or a document that is not
// well-formed, cannot be loaded: the window does not open.

#include <filesystem>
#include <string>

#include "family/common/table_file.h"

namespace kt::family {

struct DeviceNet_Net_Col {
    enum : int { ID, NB_IN, NB_OUT, Mnemonic, Count };
};

const File& DeviceNet_Network_File();

/// Load_File with the window's rule: a row that lacks an attribute refuses the
/// whole file (only a list longer than the table loads in part).
Load_Result Load_DeviceNet_Network(const std::filesystem::path& path, File_Data& data);

/// controllo_dati: ID 0..63, N Byte IN and OUT 0..65535 over the list; the first
/// message, empty when all pass. Node addresses may repeat.
std::string DeviceNet_Network_Check(const File_Data& data);

} // namespace kt::family

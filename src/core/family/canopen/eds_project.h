#pragma once
// Collecting what the EDS file describes from a configuration's PDO table file
// and SDO server table file.

#include "family/canopen/eds_writer.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kt {

/// The PDOs (COB-ID with default 0, Dimension with default 8, every row of
/// Receive_PDO and Transmit_PDO) and the SDO server rows (Index, SubIndex and
/// NByte of every row of SDO_Read and SDO_Write). A missing file gives no PDOs,
/// respectively no SDO rows. A file that cannot be loaded or lacks a table
/// element, an SDO number that cannot be read, a Dimension outside 0..255 (a
/// mapping has 8-bit sub-indexes) or more than Eds_Max_Pdos PDOs in a table give
/// no result and a message.
std::optional<Eds_Input> Collect_Eds_Input(const std::filesystem::path& file_pdo_access,
                                           const std::filesystem::path& file_sdo_server,
                                           std::string& error);

} // namespace kt

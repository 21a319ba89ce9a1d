#pragma once
// Texts of the update window beyond its design texts 2300-2315: the launch of
// the updater, in the window's block of the text table (2316-2319).

#include "device_update/launch.h"
#include "device_update/update_command.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kt {

inline constexpr int Text_Updater_Not_Started = 2316; // "The updater could not be started: "
inline constexpr int Text_Updater_Failed = 2317;      // "The updater reported an error, exit code "
inline constexpr int Text_Updater_Still_Running = 2318;
inline constexpr int Text_Updater_Running = 2319; // "Update running..."

enum class Launch_Message_Kind { None, Error, Information };

struct Launch_Message {
    Launch_Message_Kind Kind = Launch_Message_Kind::None;
    std::string Text;
};

/// Before the updater is started: when a firmware operation (write or read
/// back) is ticked and the firmware image is not there, the message naming the
/// file and its folder; empty when nothing is missing.
std::string Missing_Firmware_Message(const Update_Options& options,
                                     const std::filesystem::path& firmware_image);

/// What the updater's last lines say went wrong with the device.
enum class Updater_Failure { Other, No_Answer, Refused, Time_Out };
Updater_Failure Updater_Failure_Kind(std::string_view output);

/// What the update window says after a launch: an error when the updater could
/// not be started or reported a failure, a note when it was left running after
/// the wait limit, nothing when it ended successfully. A failure whose lines
/// show that the device at `device_address` (and the boot port) gave no
/// answer, refused or timed out says so first; the updater's exit status and
/// its last lines on standard error follow under "Details:".
Launch_Message Updater_Result_Message(const Launch_Result& result,
                                      std::string_view device_address = {});

} // namespace kt

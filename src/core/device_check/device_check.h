#pragma once
// The device check: every enabled row of the read and write tables is asked of
// the device it addresses, read only, and gets one result. The rows are read
// as the compiler encodes them (device address, object type, instance,
// property, destination, data type, priority), so what the check finds is what
// the gateway will meet.
//
// Rows of one device go together in ReadPropertyMultiple requests while the
// device takes them (ReadProperty else), a few requests outstanding per device,
// all devices at once over one UDP socket. A device that does not answer costs
// one time-out; its other rows are then reported without waiting again. Only
// ReadProperty and ReadPropertyMultiple are sent: nothing is written.

#include "bacnet_access/access_tables.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

enum class Check_Result {
    Ok,
    Unknown_Object,
    Unknown_Property,
    No_Device,
    Refused,
    Not_Commandable,
    Type_Mismatch,
    Not_Checked,
};
inline constexpr int Check_Result_Count = 8;

/// The result as the list for other tools writes it ("ok", "unknown-object", ...).
std::string_view Check_Result_Word(Check_Result r);
/// The text-table index of the result in words, for the window.
int Check_Result_Text(Check_Result r);
/// Problems first: the order the window sorts by (ok last, not-checked before it).
int Check_Result_Rank(Check_Result r);

/// One checked row.
struct Row_Check {
    Access_Kind table = Access_Kind::Read;
    int row = 0;         // as the window numbers it: 1 = first row
    std::string device;  // the row's address text, trimmed
    int object_type = 0; // the numbers the compiler stores
    std::uint32_t instance = 0;
    int property = 0;
    Check_Result result = Check_Result::Not_Checked;
    std::string detail; // the value read ("REAL 21.5") or the reason
};

struct Check_Options {
    int timeout_ms = 1000; // per answer
    int retries = 2;       // resends after a time-out
    std::uint16_t local_port = 0;
    int requests_per_device = 3; // outstanding at most
    int rows_per_request = 16;   // rows in one ReadPropertyMultiple
    const std::atomic<bool>* cancel = nullptr;
    /// Called as rows are finished, with the rows done and the rows to check.
    std::function<void(int done, int total)> progress;
};

struct Check_Report {
    std::vector<Row_Check> rows; // enabled rows in table order, read table first
    std::string error;           // the socket could not be used (then no row was asked)
    bool cancelled = false;      // rows not finished stay without a result
};

/// The UDP port of the devices: BACnet_Master_Port of ParGen.xml read as the
/// compiler reads it (47808 when the file or the element is missing); 0 when it
/// is not 1..65535.
std::uint16_t Device_Port(const std::filesystem::path& par_gen_file);

/// Checks the enabled rows of both tables (their content as Content_Rows gives
/// it) against the devices at `device_port`.
Check_Report Check_Devices(const BACnet_Access_Tables& tables, std::uint16_t device_port,
                           const Check_Options& options);

/// The lines of the list: TABLE;ROW;DEVICE;OBJECT;INSTANCE;PROPERTY;RESULT;DETAIL,
/// one per row, fields quoted where they must be.
std::string Check_Csv(const std::vector<Row_Check>& rows);
/// The same as a JSON array of objects.
std::string Check_Json(const std::vector<Row_Check>& rows);
/// Rows per result, "ok: 3, no-device: 2" (results without rows left out).
std::string Check_Summary(const std::vector<Row_Check>& rows);

/// 0 every checked row ok and at least one checked; 1 any other result; 3
/// nothing could be checked (no rows, or only not-checked ones).
int Check_Status(const std::vector<Row_Check>& rows);

} // namespace kt

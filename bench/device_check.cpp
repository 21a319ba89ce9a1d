// The device check of 1000 rows over 10 test devices (the node-bacnet stack, one
// per loopback address, all at one port): 100 Present_Value rows per device,
// with ReadPropertyMultiple and with devices that take ReadProperty only.
// Target: under 2 s for the whole check.

#include <benchmark/benchmark.h>

#include "../tests/support/bacnet_test_device.h"
#include "device_check/device_check.h"

#include <memory>
#include <vector>

namespace {

// A set of test devices is started and 1000 table rows are spread over them before the clock runs;
// the timed loop then only calls Check_Devices and counts the rows that came back Ok. Both
// benchmarks share this path and differ in the variant text handed to the devices. The devices
// live in a vector until the function returns, since every pass talks to them again.
constexpr int Device_Count = 10;
constexpr int Rows_Per_Device = 100;

void Check_All(benchmark::State& state, const char* variant) {
    const std::uint16_t port = kt::test::Free_Udp_Port();
    std::vector<std::unique_ptr<kt::test::BACnet_Test_Device>> devices;
    for (int d = 0; d < Device_Count; ++d) {
        devices.push_back(std::make_unique<kt::test::BACnet_Test_Device>(
            1000 + d,
            std::vector<std::string>{"--generate", std::to_string(Rows_Per_Device), "--variant",
                                     variant},
            "127.0.1." + std::to_string(1 + d), port));
        if (!devices.back()->Ready()) {
            state.SkipWithError(devices.back()->Error().c_str());
            return;
        }
    }
    // The generated objects cycle through these object types.
    const char* types[] = {"Analog Input",      "Analog Output",      "Analog Value",
                           "Binary Input",      "Binary Output",      "Binary Value",
                           "Multi-State Input", "Multi-State Output", "Multi-State Value"};
    kt::BACnet_Access_Tables tables;
    for (int r = 0; r < Device_Count * Rows_Per_Device; ++r) {
        // Read rows up to the table's 512, the rest as write rows without priority.
        const bool write = r >= kt::Access_Row_Count;
        kt::Access_Table& t = write ? tables.write : tables.read;
        const int row = write ? r - kt::Access_Row_Count : r;
        const int i = r / Device_Count;
        // The two tables number their columns differently, so each shared field needs the column
        // of the table in use.
        const auto col = [write](int read_column, int write_column) {
            return write ? write_column : read_column;
        };
        t.Cell(row, 0) = "Y";
        t.Cell(row, col(kt::Read_Col::Device, kt::Write_Col::Device)) =
            "127.0.1." + std::to_string(1 + r % Device_Count);
        t.Cell(row, col(kt::Read_Col::Object_Type, kt::Write_Col::Object_Type)) = types[i % 9];
        t.Cell(row, col(kt::Read_Col::Instance, kt::Write_Col::Instance)) = std::to_string(i + 1);
        t.Cell(row, col(kt::Read_Col::Property, kt::Write_Col::Property)) = "Present Value (85)";
        if (write) {
            // The data type follows the order of the types array: 0 to 2 are analog, 3 to 5
            // binary, 6 to 8 multi-state. A change in that array has to be matched here.
            t.Cell(row, kt::Write_Col::Data_Type) = i % 9 <= 2   ? "Real"
                                                    : i % 9 <= 5 ? "Enumerated"
                                                                 : "Unsigned Int";
        }
    }
    for (auto _ : state) {
        const kt::Check_Report report = kt::Check_Devices(tables, port, {});
        int ok = 0;
        for (const kt::Row_Check& r : report.rows) {
            ok += r.result == kt::Check_Result::Ok ? 1 : 0;
        }
        // Rows that fail early could shorten the check, so a time counts only when all 1000 rows
        // are Ok.
        if (ok != Device_Count * Rows_Per_Device) {
            state.SkipWithError(("rows not ok: " + kt::Check_Summary(report.rows)).c_str());
            return;
        }
    }
    state.counters["rows"] = Device_Count * Rows_Per_Device;
}

void BM_Check_1000_Rows_10_Devices(benchmark::State& state) {
    Check_All(state, "normal");
}
void BM_Check_1000_Rows_10_Devices_Without_Read_Multiple(benchmark::State& state) {
    Check_All(state, "no-rpm");
}

BENCHMARK(BM_Check_1000_Rows_10_Devices)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Check_1000_Rows_10_Devices_Without_Read_Multiple)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();

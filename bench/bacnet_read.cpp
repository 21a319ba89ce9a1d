// Reading the objects of a BACnet/IP device of 2,000 objects from the test device
// on 127.0.0.1 (the node-bacnet stack): object-list element by element (2,000
// identifiers do not fit one answer) from a device that does not segment, or in
// one segmented answer from one that does; then names, descriptions and
// priority-arrays. Target: under 5 s for the whole reading, with
// ReadPropertyMultiple, with ReadProperty only and with segmentation.

#include <benchmark/benchmark.h>

#include "../tests/support/bacnet_test_device.h"
#include "bacnet_client/client.h"
#include "bacnet_client/object_reader.h"

namespace {

constexpr int Object_Count = 2000;

void Read_All(benchmark::State& state, const char* variant) {
    kt::test::BACnet_Test_Device device(1234, {"--generate", std::to_string(Object_Count),
                                               "--variant", variant});
    if (!device.Ready()) {
        state.SkipWithError(device.Error().c_str());
        return;
    }
    kt::bacnet::Endpoint address;
    address.ip = {127, 0, 0, 1};
    address.port = device.Port();
    int requests = 0;
    for (auto _ : state) {
        kt::bacnet::Client client;
        if (client.Open(0)) {
            state.SkipWithError("the socket cannot be opened");
            return;
        }
        kt::bacnet::Object_List_Result result;
        const kt::bacnet::Client_Error e =
            kt::bacnet::Read_Device_Objects(client, address, 1234, result);
        if (e || result.objects.size() != Object_Count) {
            state.SkipWithError(("reading failed: " + e.detail).c_str());
            return;
        }
        requests = client.Requests_Sent();
    }
    state.counters["objects"] = Object_Count;
    state.counters["requests"] = requests;
}

void BM_Read_2000_Objects(benchmark::State& state) {
    Read_All(state, "normal");
}
void BM_Read_2000_Objects_Without_Read_Multiple(benchmark::State& state) {
    Read_All(state, "no-rpm");
}
void BM_Read_2000_Objects_Segmented(benchmark::State& state) {
    Read_All(state, "segmented");
}

BENCHMARK(BM_Read_2000_Objects)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Read_2000_Objects_Without_Read_Multiple)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Read_2000_Objects_Segmented)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// Reading speed of EDE files: a generated file of 100,000 objects, read from
// memory and from a file. The counters report bytes per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bacnet_access/ede_import.h"

namespace {

// One generated text feeds three measurements: building a list from memory, scanning the same
// bytes through a callback without a list, and loading them from a temporary file into a list. The
// text is made on first use, ahead of the timed loops, and shared from then on, so the three rates
// refer to identical bytes.
constexpr int Object_Count = 100000;

/// An EDE text of `count` objects as a typical export writes it: CR LF line ends,
/// all 16 fields, a mix of handled types and some that are dropped.
std::string Generate_EDE(int count) {
    std::string text = "# Proposal_Engineering-Data-Exchange - B.I.G.-EU;;;;;;;;;;;;;;;\r\n"
                       "PROJECT_NAME;Bench;;;;;;;;;;;;;;\r\n"
                       "VERSION_OF_REFERENCEFILE;1;;;;;;;;;;;;;;\r\n"
                       "TIMESTAMP_OF_LAST_CHANGE;2026-01-01;;;;;;;;;;;;;;\r\n"
                       "AUTHOR_OF_LAST_CHANGE;bench;;;;;;;;;;;;;;\r\n"
                       "VERSION_OF_LAYOUT;2.2;;;;;;;;;;;;;;\r\n"
                       "#mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;"
                       "optional;optional;optional;optional;optional;optional;optional;optional;"
                       "optional\r\n"
                       "# keyname;device obj.-instance;object-name;object-type;object-instance;"
                       "description;present-value-default;min-present-value;max-present-value;"
                       "settable;supports COV;hi-limit;low-limit;state-text-reference;unit-code;"
                       "vendor-specific-address\r\n";
    static const int types[] = {0, 1, 2, 3, 4, 5, 13, 14, 19, 8, 17, 45, 46, 48, 20};
    // A line with a five-digit index and a two-digit type is 109 bytes long, so 130 per object
    // also covers the header and the text grows without being copied.
    text.reserve(static_cast<std::size_t>(count) * 130);
    for (int i = 0; i < count; ++i) {
        const int type = types[i % std::size(types)];
        const std::string n = std::to_string(i);
        // For i = 7 the key is Building03Room7Point, the type 14 and the settable field N, since 7
        // % 3 is not 0. The field before 62 is left empty but keeps its separator, which holds the
        // count at 16.
        text += "Building03Room" + n + "Point;1000;Point_" + n + ";" + std::to_string(type) + ";" +
                n + ";Description of point " + n + ";20;0;100;" + (i % 3 ? "N" : "Y") +
                ";Y;24;18;;62;V" + n + "\r\n";
    }
    return text;
}

const std::string& EDE_Text() {
    // A static local is built once, on the first call, and lives until the program ends, so the
    // returned reference stays valid for every benchmark.
    static const std::string text = Generate_EDE(Object_Count);
    return text;
}

void BM_EDE_Read_Memory(benchmark::State& state) {
    const std::string& text = EDE_Text();
    std::size_t objects = 0;
    for (auto _ : state) {
        // The list starts empty in each pass; its growth and its release are both part of the
        // measured time.
        std::vector<kt::TBACnet_Var> list;
        std::string error;
        if (!kt::Read_EDE_Bytes(text, list, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        objects = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    // Bytes of one pass times the number of passes; the library divides this by the time, which is
    // wall time because of UseRealTime.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_EDE_Read_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reader alone: one pass over the bytes giving each object's fields as views,
// as the command-line listing uses it (no list is built). Target 400 MB/s.
void BM_EDE_Scan_Memory(benchmark::State& state) {
    const std::string& text = EDE_Text();
    std::size_t objects = 0;
    std::size_t name_bytes = 0;
    for (auto _ : state) {
        kt::EDE_Summary summary;
        std::string error;
        // The count restarts with each pass so that the counter shows the objects of one pass.
        // name_bytes runs on over all passes, as it only serves to make use of the result.
        objects = 0;
        const bool ok = kt::Scan_EDE_Bytes(text, summary, error, [&](const kt::EDE_Object_View& v) {
            ++objects;
            // Field 2 is the object name, counting from 0. Touching it in the callback keeps the
            // views from going unused.
            name_bytes += v.field[2].size();
        });
        if (!ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(name_bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_EDE_Scan_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EDE_Load_File(benchmark::State& state) {
    const std::string& text = EDE_Text();
    // The process id in the name keeps two runs at the same time from sharing a file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("kt_bench_ede_" + std::to_string(::getpid()) + ".csv");
    {
        // The stream's own block ends before the loop, which flushes and closes the file before it
        // is first loaded.
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    for (auto _ : state) {
        std::vector<kt::TBACnet_Var> list;
        std::string error;
        if (!kt::Load_EDE_File(file, list, error)) {
            state.SkipWithError(error.c_str());
            // This leaves the loop rather than the function, so that the temporary file is still
            // removed below.
            break;
        }
        benchmark::DoNotOptimize(list.data());
    }
    std::filesystem::remove(file);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EDE_Load_File)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

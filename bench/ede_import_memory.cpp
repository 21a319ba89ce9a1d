// Peak memory of import-ede on a large EDE file: 1,000,000 objects (about
// 80 MB). The tables hold 512 rows each, so the import keeps only what they can
// take; the target is a peak resident size of at most the file's size plus
// 64 MiB. The command runs as its own process (the tool built beside this
// program), so that the counter is the import's alone; it fills the read table
// only (--no-write), so that the tables pass validation and are saved.
//
// Counters: peak_MiB (the command's largest resident size), file_MiB and
// target_MiB (file + 64 MiB); a run over the target is reported as an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int Object_Count = 1'000'000;

std::filesystem::path Work_Dir() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kt_bench_import_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

/// An EDE file of `count` objects, lines of about 80 bytes, as exports write them.
std::uintmax_t Write_EDE(const std::filesystem::path& file, int count) {
    std::ofstream out(file, std::ios::binary);
    out << "# Proposal_Engineering-Data-Exchange\r\nPROJECT_NAME;Bench\r\n"
           "VERSION_OF_REFERENCEFILE;1\r\nTIMESTAMP_OF_LAST_CHANGE;2026-01-01\r\n"
           "AUTHOR_OF_LAST_CHANGE;bench\r\nVERSION_OF_LAYOUT;2.2\r\n"
           "#mandatory;mandatory;mandatory;mandatory;mandatory;optional\r\n"
           "# keyname;device obj.-instance;object-name;object-type;object-instance;"
           "description;present-value-default;min;max;settable\r\n";
    static const int types[] = {0, 1, 2, 3, 4, 5, 13, 14, 19, 45, 46, 48};
    std::string line;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        line = "B03R" + n + "P;1000;Point_" + n + ";" + std::to_string(types[i % 12]) + ";" + n +
               ";Description of point " + n + ";20;0;100;" + (i % 3 ? "N" : "Y") + "\r\n";
        out << line;
    }
    out.close();
    return std::filesystem::file_size(file);
}

void BM_Import_EDE_Peak_Memory(benchmark::State& state) {
    const std::filesystem::path dir = Work_Dir();
    const std::filesystem::path ede = dir / "objects.csv";
    const std::uintmax_t file_size = Write_EDE(ede, Object_Count);
    long peak_kib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(dir / "BACnet_Master_Access.xml");
        { std::ofstream(dir / "ParGen.xml") << "<Par_Gen/>"; }
        state.ResumeTiming();
        std::vector<std::string> words{KT_CLI_PROGRAM, "import-ede", ede.string(), dir.string(),
                                       "--device",     "10.0.0.2",   "--no-write"};
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            state.SkipWithError("the command-line tool could not be started");
            break;
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("import-ede failed");
            break;
        }
        peak_kib = std::max(peak_kib, usage.ru_maxrss);
    }
    const double mib = 1024.0 * 1024.0;
    const double peak = static_cast<double>(peak_kib) * 1024.0 / mib;
    const double file = static_cast<double>(file_size) / mib;
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = file;
    state.counters["target_MiB"] = file + 64.0;
    std::filesystem::remove_all(dir);
    if (peak > file + 64.0) {
        state.SkipWithError("the import's peak memory is above the file's size plus 64 MiB");
    }
}
BENCHMARK(BM_Import_EDE_Peak_Memory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// Start-up of the desktop program against a bare Qt window, measured as a user
// meets it: each program is started as a whole process, shows its window and
// quits right after the first paint (KT30418_QUIT_AFTER_SHOW). A third program,
// a plain window with the main window's texts at its fonts and places, shows
// what drawing those texts costs in Qt alone. The programs run alternately so a
// noisy machine slows all alike; the figures are the medians of wall time, CPU
// time (user + system) and peak resident memory, and the ratios of the times.
//
//     bench_startup [RUNS]         (default 10)
//
// The configurator starts in a program folder of its own (KT30418_APP_DIR),
// prepared by one start before the measured ones, so every measured start is an
// ordinary start and not the first.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double Ms = 0;
    /// User and system time of the process: less disturbed by other load on the
    /// machine than the wall time.
    double Cpu_Ms = 0;
    double Rss_MiB = 0;
    int Status = 0;
};

Sample Run(const std::string& program) {
    Sample s;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        s.Status = -1;
        return s;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    s.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count();
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    s.Cpu_Ms = ms(usage.ru_utime) + ms(usage.ru_stime);
    s.Rss_MiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    s.Status = status;
    return s;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Medians {
    double Ms = 0;
    double Cpu_Ms = 0;
    double Rss_MiB = 0;
};

Medians Print(const char* name, const std::vector<Sample>& runs) {
    std::vector<double> t;
    std::vector<double> c;
    std::vector<double> m;
    for (const Sample& s : runs) {
        t.push_back(s.Ms);
        c.push_back(s.Cpu_Ms);
        m.push_back(s.Rss_MiB);
    }
    const Medians r{Median(t), Median(c), Median(m)};
    std::printf("%-14s median %7.1f ms  (min %7.1f, max %7.1f)   CPU median %6.1f ms   "
                "peak RSS median %6.1f MiB\n",
                name, r.Ms, *std::min_element(t.begin(), t.end()),
                *std::max_element(t.begin(), t.end()), r.Cpu_Ms, r.Rss_MiB);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string app = KT_STARTUP_APP;
    const std::string bare = KT_STARTUP_BARE;
    const std::string text = KT_STARTUP_TEXT;

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kt30418-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("KT30418_APP_DIR", dir.c_str(), 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path runtime = dir / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    setenv("KT30418_QUIT_AFTER_SHOW", "1", 1);
    setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM")
                                                              : "offscreen",
           1);

    // The first start creates the folders and the example configuration.
    if (Run(app).Status != 0 || Run(bare).Status != 0 || Run(text).Status != 0) {
        std::fprintf(stderr, "bench_startup: a program did not start and quit cleanly\n");
        std::filesystem::remove_all(dir);
        return 1;
    }
    std::vector<Sample> a;
    std::vector<Sample> b;
    std::vector<Sample> t;
    for (int i = 0; i < runs; ++i) {
        a.push_back(Run(app));
        b.push_back(Run(bare));
        t.push_back(Run(text));
    }
    std::filesystem::remove_all(dir);
    for (const auto& [name, samples] : {std::pair{"the configurator", &a},
                                        std::pair{"the bare window", &b},
                                        std::pair{"the text window", &t}}) {
        for (const Sample& s : *samples) {
            if (s.Status != 0) {
                std::fprintf(stderr, "bench_startup: %s exited with status %d\n", name, s.Status);
                return 1;
            }
        }
    }

    std::printf("%d starts each, alternating, platform %s\n", runs, std::getenv("QT_QPA_PLATFORM"));
    const Medians app_m = Print("configurator", a);
    const Medians text_m = Print("text window", t);
    const Medians bare_m = Print("bare window", b);
    std::printf("ratio %.2f x (goal at most 1.30), CPU time %.2f x   memory +%.1f MiB (goal at most "
                "+25)\n",
                app_m.Ms / bare_m.Ms, app_m.Cpu_Ms / bare_m.Cpu_Ms, app_m.Rss_MiB - bare_m.Rss_MiB);
    std::printf("text window alone %.2f x the bare window, CPU time %.2f x   memory +%.1f MiB\n",
                text_m.Ms / bare_m.Ms, text_m.Cpu_Ms / bare_m.Cpu_Ms,
                text_m.Rss_MiB - bare_m.Rss_MiB);
    return 0;
}

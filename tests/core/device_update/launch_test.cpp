/*
 * Checks how a program is started, waited for and reported on, using small shell scripts written
 * to a temporary folder. Each test passes a script to Start_Program and reads the Launch_Result:
 * whether it started, whether it ended within the limit, its exit code and the error output kept.
 * The last test records the arguments a script receives, to show that no shell interprets the
 * parameter text.
 */
#include "device_update/launch.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The mode is set explicitly because a newly written file is normally not executable; with
// executable false the 0644 mode makes the start fail.
std::filesystem::path Script(const kt::test::Temp_Dir& dir, const std::string& name,
                             const std::string& body, bool executable = true) {
    const auto path = dir / name;
    kt::test::Write_File(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), executable ? 0755 : 0644);
    return path;
}

TEST(Start_Program, ProgramThatEndsAtOnceReturnsItsStatus) {
    kt::test::Temp_Dir dir;
    const auto program = Script(dir, "quick", "exit 3");
    kt::Wait_Options wait;
    // The limit is only a ceiling: the wait must return as soon as the script exits, well before
    // 20 s.
    wait.Limit = 20s;
    const auto begin = Clock::now();
    const kt::Launch_Result r = kt::Start_Program(program, "a b", false, wait);
    EXPECT_TRUE(r.Started);
    EXPECT_TRUE(r.Ended);
    EXPECT_EQ(r.Exit_Code, 3);
    EXPECT_LT(Clock::now() - begin, wait.Limit);
}

TEST(Start_Program, CapturedStandardErrorGivesItsLastLines) {
    kt::test::Temp_Dir dir;
    // The script writes twelve numbered lines, two blank ones and a last line without a newline to
    // standard error. Eight non-blank lines are kept, so 6 to 12 and "last words" remain, and the
    // missing final newline is added.
    const auto program = Script(dir, "talk",
                                "echo progress; i=1; while [ $i -le 12 ]; do echo \"line $i\" >&2; "
                                "i=$((i+1)); done; printf '\\n  \\nlast words' >&2; exit 1");
    kt::Wait_Options wait;
    wait.Limit = 20s;
    wait.Capture_Error_Output = true;
    const kt::Launch_Result r = kt::Start_Program(program, "", true, wait);
    ASSERT_TRUE(r.Ended);
    EXPECT_EQ(r.Exit_Code, 1);
    EXPECT_EQ(r.Error_Output, "line 6\nline 7\nline 8\nline 9\nline 10\nline 11\nline 12\n"
                              "last words\n"); // blank lines skipped, stdout not taken
    // Without capture nothing is kept.
    wait.Capture_Error_Output = false;
    EXPECT_EQ(kt::Start_Program(program, "", true, wait).Error_Output, "");
}

TEST(Start_Program, ProgramThatNeverEndsIsLeftRunningAfterTheLimit) {
    kt::test::Temp_Dir dir;
    // With exec the sleep replaces the shell, so r.Pid is the sleep itself and the signals below
    // reach it.
    const auto program = Script(dir, "endless", "exec sleep 60");
    int calls = 0;
    kt::Wait_Options wait;
    wait.Limit = 300ms;
    wait.While_Waiting = [&] { ++calls; };
    const auto begin = Clock::now();
    const kt::Launch_Result r = kt::Start_Program(program, "", false, wait);
    const auto waited = Clock::now() - begin;
    // This must stop the test on failure, because the kill calls below need a real process id;
    // kill with -1 would signal every process it may reach.
    ASSERT_TRUE(r.Started);
    EXPECT_FALSE(r.Ended);
    EXPECT_GE(waited, wait.Limit);
    EXPECT_GT(calls, 0); // the windows could repaint while it waited
    // It is still running on its own.
    EXPECT_EQ(kill(r.Pid, 0), 0);
    // The test has to end the sleep itself and collect its status, or it would outlive the test.
    kill(r.Pid, SIGKILL);
    int status = 0;
    waitpid(r.Pid, &status, 0);
}

TEST(Start_Program, MissingOrNonExecutableProgramFailsAtOnce) {
    kt::test::Temp_Dir dir;
    // Three ways to fail: no such file, a file without execute permission, and a folder.
    const std::filesystem::path programs[] = {
        dir / "missing", Script(dir, "not_executable", "exit 0", false), dir.path()};
    for (const auto& program : programs) {
        const kt::Launch_Result r = kt::Start_Program(program, "x", false);
        EXPECT_FALSE(r.Started) << program;
        EXPECT_FALSE(r.Error.empty()) << program;
    }
}

TEST(Start_Program, ArgumentsAreSplitWithoutAShell) {
    kt::test::Temp_Dir dir;
    const auto out = dir / "args.txt";
    const auto program =
        Script(dir, "record", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$OUT_FILE\"");
    // The script learns its output file from the environment it inherits, so this must be set
    // before the start. It is removed before the first ASSERT, so a failure cannot leave it set.
    setenv("OUT_FILE", out.c_str(), 1);
    const std::string marker = (dir / "ran").string();
    // Only blanks separate and only quotes group: "$(touch" and the marker with its ")" arrive as
    // two plain arguments, and "|" and ">x" are passed on too. If a shell read this text, one of
    // the touch commands would create the marker.
    const std::string parameters = "10.0.0.1;touch " + marker + " 2007 $(touch " + marker +
                                   ") `touch " + marker + "` \"/a b/c d\" | >x";
    const kt::Launch_Result r = kt::Start_Program(program, parameters, true);
    unsetenv("OUT_FILE");
    ASSERT_TRUE(r.Ended);
    EXPECT_EQ(r.Exit_Code, 0);
    EXPECT_EQ(kt::test::Read_File(out), "[10.0.0.1;touch" + std::string("]\n[") + marker +
                                            "]\n[2007]\n[$(touch]\n[" + marker + ")]\n[`touch]\n[" +
                                            marker + "`]\n[/a b/c d]\n[|]\n[>x]\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

} // namespace

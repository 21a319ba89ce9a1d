// Writers killed (SIGKILL) at random moments, many times: every file is always the
// complete old or the complete new one, the two images are never found mixed, and
// the next save removes the temporary files the killed writers left behind.

#include "bacnet_access/access_tables.h"
#include "image_compiler/bank_compiler.h"
#include "image_compiler/bank_pair.h"
#include "shell/app_state.h"
#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kt::test::Temp_Dir;

// Applies to each call of Kill_Repeatedly. Every kill costs a fork, a random wait and a check, so
// this number sets both the running time and how many different moments of a save get hit.
constexpr int Kills = 120;

// A missing file gives nullopt and an empty file gives an empty string. The checks need the
// difference: a missing bank1.bin can be a legal state, while an empty one counts as torn.
std::optional<std::string> Content(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return std::nullopt;
    }
    return kt::test::Read_File(path);
}

std::vector<fs::path> Temporaries(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The length test keeps the substr start in range and leaves out a file named just ".tmp".
        // Both the leading dot and the ending are needed, so the finished files beside them are
        // not counted.
        if (name.size() > 4 && name.front() == '.' && name.substr(name.size() - 4) == ".tmp") {
            found.push_back(e.path());
        }
    }
    return found;
}

/// Runs `save(i)` for i = 0, 1, 2, ... in a child until it is killed after a random
/// time of up to about two saves, `Kills` times; `check` looks at the files after
/// each kill. Returns how many kills found temporary files left.
int Kill_Repeatedly(const std::function<void(unsigned)>& save, const std::function<void()>& check,
                    const fs::path& dir) {
    // How long a save takes here, to spread the kills over whole saves.
    const auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < 4; ++i) {
        save(i);
    }
    // The divisor must stay equal to the number of timed saves in the loop above.
    const auto per_save = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start) /
                          4;
    // The fixed seed repeats the same random sequence in each run, but the delays still scale with
    // the measured save time, so the exact moment of a kill differs between runs.
    std::mt19937 random(20261216);
    // In microseconds, with at least 200 as the upper bound: saves of 500 give 0 to 1000, saves of
    // 50 would give only 100 and are raised to 200.
    std::uniform_int_distribution<long> delay(0, std::max<long>(2 * per_save.count(), 200));
    int left_behind = 0;
    for (int k = 0; k < Kills; ++k) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The child must not leave this loop, or it would go on as a second copy of the test
            // and clean up folders the parent still uses. Starting at k makes the version saved
            // first alternate from one kill to the next.
            for (unsigned i = static_cast<unsigned>(k);; ++i) {
                save(i);
            }
        }
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            return left_behind;
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Runs after waitpid, when the child is certainly gone and can no longer change the files
        // under the check.
        check();
        // An ASSERT inside check leaves only that lambda, so the failure has to be asked for here
        // to stop the loop and to name the kill.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "after kill " << k;
            return left_behind;
        }
        // Counts kills, not files: three temporary files after one kill still add 1.
        left_behind += Temporaries(dir).empty() ? 0 : 1;
    }
    return left_behind;
}

class Killed_Writers : public testing::Test {
protected:
    void SetUp() override { kt::Texts().Load_Default_Texts(); }
};

TEST_F(Killed_Writers, ImagePairIsNeverMixed) {
    // Two builds with different general parameters, the same record count and
    // different records: a mixed pair would pass a check of the sizes alone.
    Temp_Dir dir;
    kt::Bank_Compiler builds[2];
    // Both builds use the same file names in one folder, so each must be compiled before the next
    // pass overwrites its sources. Build 0 gets address part 10 and instances 0 to 299, build 1
    // gets 11 and 1000 to 1299.
    for (int b = 0; b < 2; ++b) {
        kt::test::Write_File(
            dir / "ParGen.xml",
            "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type><BACnet_Master_IP4>" +
                std::to_string(10 + b) + "</BACnet_Master_IP4></Par_Gen>");
        std::string rows;
        for (int r = 0; r < 300; ++r) {
            rows += "<row Enable=\"Y\" Instance=\"" + std::to_string(b * 1000 + r) + "\"/>";
        }
        kt::test::Write_File(dir / "BACnet_Master_Access.xml",
                             "<BACnet_Master_Access><BACnet_Read>" + rows +
                                 "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>");
        ASSERT_TRUE(builds[b].Create_Banks(kt::Bank_Sources::In_Project(dir.path())))
            << builds[b].Error();
    }
    const auto bytes = [](const std::vector<std::uint8_t>& v) {
        return std::string(v.begin(), v.end());
    };
    const std::string bank1[2] = {bytes(builds[0].Bank1_Image()), bytes(builds[1].Bank1_Image())};
    const std::string bank2[2] = {bytes(builds[0].Bank2_Image()), bytes(builds[1].Bank2_Image())};
    ASSERT_NE(bank1[0], bank1[1]);
    ASSERT_EQ(bank2[0].size(), bank2[1].size());
    ASSERT_NE(bank2[0], bank2[1]);

    const fs::path bin = dir / "bin";
    // Alternating builds make each save replace both images with different ones, so a kill between
    // the two replacements could show as a mix.
    const auto save = [&](unsigned i) { builds[i % 2].Save_Banks(dir.path()); };
    const auto check = [&] {
        const auto one = Content(kt::Bank1_Path(dir.path()));
        const auto two = Content(kt::Bank2_Path(dir.path()));
        ASSERT_TRUE(two) << "bank2.bin is always there once written";
        // 0 or 1 names the build whose image matches byte for byte, -1 means neither, which is a
        // partly written file.
        const int b2 = *two == bank2[0] ? 0 : *two == bank2[1] ? 1 : -1;
        ASSERT_NE(b2, -1) << "bank2.bin is torn";
        if (!one) {
            // Between the two replacements: refused, never taken for a pair.
            EXPECT_FALSE(kt::Check_Bank_Pair(bin).empty());
            return;
        }
        const int b1 = *one == bank1[0] ? 0 : *one == bank1[1] ? 1 : -1;
        ASSERT_NE(b1, -1) << "bank1.bin is torn";
        EXPECT_EQ(b1, b2) << "bank1.bin of one build beside bank2.bin of the other";

        EXPECT_EQ(kt::Check_Bank_Pair(bin), "");
    };
    // Starts from a complete pair, which check relies on when it demands bank2.bin after the very
    // first kill.
    builds[0].Save_Banks(dir.path());
    const int left = Kill_Repeatedly(save, check, bin);
    RecordProperty("kills_leaving_temporary_files", left);

    // This save runs undisturbed in the parent and must clear away what the last killed child
    // left, and end in a pair that is accepted with an empty message.
    ASSERT_TRUE(builds[1].Save_Banks(dir.path()));
    EXPECT_TRUE(Temporaries(bin).empty());
    EXPECT_EQ(kt::Check_Bank_Pair(bin), "");
}

TEST_F(Killed_Writers, AccessFileAndSettingsAreOldOrNew) {
    Temp_Dir dir;
    // Access file: two versions of filled tables.
    kt::Access_Table read[2] = {kt::Access_Table(kt::Access_Kind::Read),
                                kt::Access_Table(kt::Access_Kind::Read)};
    kt::Access_Table write(kt::Access_Kind::Write);
    // The versions differ in one digit of the address in each of the 400 rows, so a blend of the
    // two would match neither text.
    for (int v = 0; v < 2; ++v) {
        for (int r = 0; r < 400; ++r) {
            read[v].Cell(r, 0) = "Y";
            read[v].Cell(r, 1) = "192.168.0." + std::to_string(v + 1);
        }
    }
    const fs::path access = dir / "BACnet_Master_Access.xml";
    std::string versions[2];
    for (int v = 0; v < 2; ++v) {
        std::string error;
        ASSERT_TRUE(kt::Save_Access_File(access, read[v], write, 0, error)) << error;
        // The reference text is what an undisturbed save really wrote. The loop also leaves a
        // complete file in place before the first kill.
        versions[v] = kt::test::Read_File(access);
    }
    ASSERT_NE(versions[0], versions[1]);
    const auto save_access = [&](unsigned i) {
        std::string error;
        kt::Save_Access_File(access, read[i % 2], write, 0, error);
    };
    const auto check_access = [&] {
        const auto now = Content(access);
        // Unlike bank1.bin, this file may not be missing at any moment, since a single file can be
        // replaced in one step.
        ASSERT_TRUE(now);
        EXPECT_TRUE(*now == versions[0] || *now == versions[1]) << "torn access file";
    };
    Kill_Repeatedly(save_access, check_access, dir.path());
    std::string error;
    ASSERT_TRUE(kt::Save_Access_File(access, read[0], write, 0, error)) << error;
    EXPECT_TRUE(Temporaries(dir.path()).empty());

    // Settings file.
    kt::App_State st[2];
    std::string settings[2];
    for (int v = 0; v < 2; ++v) {
        kt::Set_Folders(st[v], dir.path());
        st[v].Project_Name = v == 0 ? "Plant 1" : "Second plant";
        // The long run of one letter makes the file bigger and the two versions differ over 2000
        // characters.
        st[v].EDE_File_Path = std::string(2000, v == 0 ? 'a' : 'b');
        settings[v] = kt::Settings_Xml(st[v]);
    }
    const fs::path file = kt::Settings_File(st[0]);
    // Switching between the states matters because Save_Setting does not rewrite a file that
    // already holds the same settings. Saving one state over and over would leave nothing to
    // interrupt.
    const auto save_settings = [&](unsigned i) { kt::Save_Setting(st[i % 2]); };
    const auto check_settings = [&] {
        const auto now = Content(file);
        ASSERT_TRUE(now);
        EXPECT_TRUE(*now == settings[0] || *now == settings[1]) << "torn settings file";
    };
    ASSERT_TRUE(kt::Save_Setting(st[0]));
    Kill_Repeatedly(save_settings, check_settings, dir.path());
    ASSERT_TRUE(kt::Save_Setting(st[1]));
    EXPECT_TRUE(Temporaries(dir.path()).empty());
}

} // namespace

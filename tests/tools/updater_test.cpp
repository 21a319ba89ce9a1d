/*
 * Checks the updater from its command line down to its transfers, without a network. Argument
 * vectors go to Parse_Arguments, and refused ones also go through Main, whose return value tells
 * the caller what happened. For the transfer steps, Local_Files lays out real files in a temporary
 * folder and a request that points at them; a test then switches on the steps it wants and passes
 * the request to Run with a Memory_Device. The device's log gives the order of the transfers, and
 * its file map is both what puts store and what gets return.
 */
#include "updater/updater.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using kt::updater::Parse_Arguments;

// The braces pick the vector's iterator-range constructor, because a pointer to const char* cannot
// become a std::string; each argument is copied into its own string.
std::vector<std::string> Args(std::initializer_list<const char*> a) {
    return {a.begin(), a.end()};
}

TEST(Updater_Arguments, AcceptsTheConfiguratorsCommandLine) {
    std::string error;
    // The order is fixed: address, port, firmware write, firmware read, configuration write,
    // configuration read, bank type, image, folder. NO in a slot leaves that step off, and a path
    // with spaces stays one argument.
    const auto r = Parse_Arguments(Args({"192.168.2.205", "2007", "FW", "NO", "PW", "NO", "1",
                                         "/a b/MASTER/sim30418.sim", "/a b/PROJECTS/P 1/bin"}),
                                   error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->Address, "192.168.2.205");
    EXPECT_EQ(r->Boot_Port, 2007);
    EXPECT_TRUE(r->Firmware_Write);
    EXPECT_FALSE(r->Firmware_Read);
    EXPECT_TRUE(r->Conf_Write);
    EXPECT_FALSE(r->Conf_Read);
    EXPECT_EQ(r->Bank_Type, 1);
    EXPECT_EQ(r->Firmware_Image, "/a b/MASTER/sim30418.sim");
    EXPECT_EQ(r->Images_Folder, "/a b/PROJECTS/P 1/bin");
}

TEST(Updater_Arguments, RefusesAnythingElse) {
    const std::vector<std::vector<std::string>> bad = {
        Args({}),
        Args({"127.0.0.1", "2007", "FW", "FR", "PW", "PR", "0", "/f"}),
        Args({"127.0.0.1", "2007", "FW", "FR", "PW", "PR", "0", "/f", "/d", "extra"}),
        Args({"localhost", "2007", "FW", "FR", "PW", "PR", "0", "/f", "/d"}),
        Args({"10.0.0", "2007", "FW", "FR", "PW", "PR", "0", "/f", "/d"}),
        Args({"127.0.0.1", "0", "FW", "FR", "PW", "PR", "0", "/f", "/d"}),
        Args({"127.0.0.1", "70000", "FW", "FR", "PW", "PR", "0", "/f", "/d"}),
        Args({"127.0.0.1", "2007", "FR", "FR", "PW", "PR", "0", "/f", "/d"}),
        Args({"127.0.0.1", "2007", "FW", "fr", "PW", "PR", "0", "/f", "/d"}),
        Args({"127.0.0.1", "2007", "FW", "FR", "YES", "PR", "0", "/f", "/d"}),
        Args({"127.0.0.1", "2007", "FW", "FR", "PW", "PW", "0", "/f", "/d"}),
        Args({"127.0.0.1", "2007", "FW", "FR", "PW", "PR", "3", "/f", "/d"}),
        Args({"127.0.0.1", "2007", "FW", "FR", "PW", "PR", "x", "/f", "/d"}),
        Args({"127.0.0.1", "2007", "FW", "FR", "PW", "PR", "0", "", "/d"}),
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(Parse_Arguments(args, error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
        std::ostringstream out;
        EXPECT_EQ(kt::updater::Main(args, nullptr, out), 2);
    }
}

// A null or empty setting falls back to the boot port, but a bad one yields no port at all: 69x is
// not read as 69, and 65536 is one above the 16-bit limit.
TEST(Updater_Arguments, PortComesFromTheEnvironmentOrTheBootPort) {
    EXPECT_EQ(kt::updater::Tftp_Port(nullptr, 2007), 2007);
    EXPECT_EQ(kt::updater::Tftp_Port("", 2007), 2007);
    EXPECT_EQ(kt::updater::Tftp_Port("16969", 2007), 16969);
    EXPECT_FALSE(kt::updater::Tftp_Port("69x", 2007));
    EXPECT_FALSE(kt::updater::Tftp_Port("65536", 2007));
}

// A device kept in memory, to follow the steps without a network.
class Memory_Device : public kt::updater::Transfer {
public:
    bool Put(const std::string& name, const std::string& data, std::string&) override {
        files[name] = data;
        log.push_back("put " + name);
        return true;
    }
    // The request is logged before the lookup, so a read that fails still counts in the log size.
    bool Get(const std::string& name, std::string& data, std::string& error) override {
        log.push_back("get " + name);
        const auto it = files.find(name);
        if (it == files.end()) {
            error = "file not found";
            return false;
        }
        data = it->second;
        return true;
    }
    std::map<std::string, std::string> files;
    std::vector<std::string> log;
};

struct Local_Files {
    kt::test::Temp_Dir dir;
    kt::updater::Request request;
    Local_Files() {
        // The explicit length 11 is 8 letters plus the bytes 0, 1 and 255; without it the string
        // would end at the zero byte.
        kt::test::Write_File(dir / "sim30418.sim", std::string("FIRMWARE\0\x01\xff", 11));
        std::filesystem::create_directory(dir / "bin");
        kt::test::Write_File(dir / "bin" / "bank1.bin", "bank one");
        // An empty bank file must be transferred and compared like any other.
        kt::test::Write_File(dir / "bin" / "bank2.bin", "");
        request.Address = "127.0.0.1";
        request.Bank_Type = 2;
        request.Firmware_Image = dir / "sim30418.sim";
        request.Images_Folder = dir / "bin";
    }
};

TEST(Updater_Steps, RunInOrderWithTheBankTypeInTheRemoteNames) {
    Local_Files local;
    local.request.Firmware_Write = local.request.Firmware_Read = true;
    local.request.Conf_Write = local.request.Conf_Read = true;
    Memory_Device device;
    std::ostringstream out;
    EXPECT_TRUE(kt::updater::Run(local.request, device, out)) << out.str();
    // Bank type 2 turns bank1.bin into bank1_type2.bin, while the firmware keeps its local name.
    // Each group is written completely before it is read back.
    EXPECT_EQ(device.log, (std::vector<std::string>{"put sim30418.sim", "get sim30418.sim",
                                                    "put bank1_type2.bin", "put bank2_type2.bin",
                                                    "get bank1_type2.bin", "get bank2_type2.bin"}));
    EXPECT_EQ(device.files["sim30418.sim"], std::string("FIRMWARE\0\x01\xff", 11));
    EXPECT_EQ(device.files["bank2_type2.bin"], "");
}

TEST(Updater_Steps, OnlyTheAskedStepsRun) {
    Local_Files local;
    local.request.Conf_Read = true;
    Memory_Device device;
    device.files["bank1_type2.bin"] = "bank one";
    device.files["bank2_type2.bin"] = "";
    std::ostringstream out;
    EXPECT_TRUE(kt::updater::Run(local.request, device, out)) << out.str();
    EXPECT_EQ(device.log, (std::vector<std::string>{"get bank1_type2.bin", "get bank2_type2.bin"}));

    // With no step asked for, Run succeeds without touching the device.
    Memory_Device untouched;
    local.request.Conf_Read = false;
    EXPECT_TRUE(kt::updater::Run(local.request, untouched, out));
    EXPECT_TRUE(untouched.log.empty());
}

TEST(Updater_Steps, FirstFailureEndsTheRun) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> on_device;
        bool missing_local;
        std::size_t reads; // how many files were asked for before the run ended
    };
    // Reads stop at the failing file: a differing bank1 ends after 1, an x against the empty bank2
    // after 2. A missing local file gives 0, so it is noticed before the device is asked.
    const Case cases[] = {
        {"a byte differs", {{"bank1_type2.bin", "bank onE"}, {"bank2_type2.bin", ""}}, false, 1},
        {"device copy longer",
         {{"bank1_type2.bin", "bank one"}, {"bank2_type2.bin", "x"}},
         false,
         2},
        {"not on the device", {{"bank2_type2.bin", ""}}, false, 1},
        {"local file missing", {{"bank1_type2.bin", "bank one"}, {"bank2_type2.bin", ""}}, true, 0},
    };
    for (const Case& c : cases) {
        Local_Files local;
        local.request.Conf_Read = true;
        if (c.missing_local) {
            std::filesystem::remove(local.dir / "bin" / "bank1.bin");
        }
        Memory_Device device;
        device.files = c.on_device;
        std::ostringstream out;
        EXPECT_FALSE(kt::updater::Run(local.request, device, out)) << c.name;
        EXPECT_NE(out.str().find("PR: FAILED"), std::string::npos) << c.name << out.str();
        EXPECT_EQ(device.log.size(), c.reads) << c.name;
    }
}

} // namespace

// Compile a configuration, start the updater exactly as the configurator does and
// let it talk TFTP to a real server on 127.0.0.1 standing in for the device.

#include "device_update/launch.h"
#include "device_update/update_command.h"
#include "image_compiler/bank_compiler.h"
#include "updater/updater.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* Tftp_Server = "/usr/sbin/in.tftpd";

// Binds a UDP socket on 127.0.0.1; port 0 asks for a free one. Returns the port,
// or 0 when the port is taken. The socket is closed again.
int Bind_Udp(int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    int result = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        result = ntohs(a.sin_port);
    }
    close(fd);
    return result;
}

// in.tftpd in the foreground on 127.0.0.1 at a free port, serving `dir`; stopped
// with the object.
class Tftp_Device {
public:
    explicit Tftp_Device(const fs::path& dir) {
        port_ = Bind_Udp(0);
        if (port_ == 0) {
            error_ = "no free UDP port on 127.0.0.1";
            return;
        }
        // The server drops its rights after entering the folder: let it write there.
        chmod(dir.c_str(), 0777);
        const std::vector<std::string> argv = {
            Tftp_Server, "-L", "-a",        "127.0.0.1:" + std::to_string(port_),
            "-s",        "-c", dir.string()};
        kt::Wait_Options no_wait;
        no_wait.Limit = 0ms;
        const kt::Launch_Result r = kt::Start_Program_Argv(Tftp_Server, argv, true, no_wait);
        if (!r.Started) {
            error_ = r.Error;
            return;
        }
        pid_ = r.Pid;
        // Ready once the port is taken; gone if it refused to start.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                error_ = "in.tftpd ended at once (it needs root to enter its folder)";
                return;
            }
            if (Bind_Udp(port_) == 0) {
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        error_ = "in.tftpd did not take its port";
    }
    ~Tftp_Device() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    Tftp_Device(const Tftp_Device&) = delete;
    Tftp_Device& operator=(const Tftp_Device&) = delete;

    bool Running() const { return pid_ > 0 && error_.empty(); }
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string error_;
};

std::string Firmware_Bytes() {
    // 70 000 bytes: more than 65 536 / 512 blocks' worth would not matter, but many
    // blocks and every byte value do.
    std::string bytes(70000, '\0');
    std::uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

class Update_End_To_End : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(Tftp_Server, X_OK) != 0) {
            Unavailable("tftpd-hpa is not installed");
            return;
        }
        device_ = std::make_unique<Tftp_Device>(device_dir_.path());
        if (!device_->Running()) {
            Unavailable(device_->Error());
            return;
        }
        setenv(kt::updater::Port_Env_Var, std::to_string(device_->Port()).c_str(), 1);

        // The program's folder as the configurator lays it out.
        master_ = app_.path() / "MASTER";
        project_ = app_.path() / "PROJECTS" / "Plant 1";
        fs::create_directories(master_);
        fs::create_directories(project_);
        kt::test::Write_File(kt::Firmware_Image_Path(master_), Firmware_Bytes());
        for (const char* name : {"ParGen.xml", "BACnet_Master_Access.xml"}) {
            fs::copy_file(kt::test::Fixture(std::string("device_update/plant/") + name),
                          project_ / name);
        }
    }
    void TearDown() override { unsetenv(kt::updater::Port_Env_Var); }

    void Unavailable(const std::string& why) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << why;
        }
        GTEST_SKIP() << why;
    }

    kt::Launch_Result Update(const kt::Update_Options& options, int bank_type) {
        const std::string parameters = kt::Build_Update_Parameters(
            {"127", "0", "0", "1"}, options, bank_type, kt::Firmware_Image_Path(master_),
            kt::Images_Folder(project_));
        kt::Wait_Options wait;
        wait.Limit = 60s;
        return kt::Start_Program(KT_UPDATER_PROGRAM, parameters, false, wait);
    }

    kt::test::Temp_Dir app_;
    kt::test::Temp_Dir device_dir_;
    std::unique_ptr<Tftp_Device> device_;
    fs::path master_;
    fs::path project_;
};

TEST_F(Update_End_To_End, CompiledImagesAndFirmwareReachTheDevice) {
    const kt::Compile_Result compiled = kt::Compile_Project(project_);
    ASSERT_TRUE(compiled.ok) << compiled.error;
    ASSERT_EQ(compiled.bank_type, 1);
    ASSERT_EQ(compiled.record_count, 2u);

    const kt::Launch_Result r = Update(kt::Update_Options{}, compiled.bank_type);
    ASSERT_TRUE(r.Started) << r.Error;
    ASSERT_TRUE(r.Ended);
    EXPECT_EQ(r.Exit_Code, 0);

    const fs::path bin = kt::Images_Folder(project_);
    EXPECT_EQ(kt::test::Read_File(device_dir_ / "sim30418.sim"), Firmware_Bytes());
    EXPECT_EQ(kt::test::Read_File(device_dir_ / "bank1_type1.bin"),
              kt::test::Read_File(bin / "bank1.bin"));
    EXPECT_EQ(kt::test::Read_File(device_dir_ / "bank2_type1.bin"),
              kt::test::Read_File(bin / "bank2.bin"));
    EXPECT_EQ(kt::test::Read_File(bin / "bank2.bin").size(), 2u * 48u);

    // A read-back finds a changed byte on the device.
    std::string changed = kt::test::Read_File(device_dir_ / "bank2_type1.bin");
    changed[50] = static_cast<char>(changed[50] ^ 0x01);
    kt::test::Write_File(device_dir_ / "bank2_type1.bin", changed);
    const kt::Launch_Result check = Update({false, true, false, true}, compiled.bank_type);
    ASSERT_TRUE(check.Ended);
    EXPECT_EQ(check.Exit_Code, 1);
}

TEST_F(Update_End_To_End, NothingAskedSendsNothing) {
    const kt::Launch_Result r = Update({false, false, false, false}, 0);
    ASSERT_TRUE(r.Ended);
    EXPECT_EQ(r.Exit_Code, 0);
    EXPECT_TRUE(fs::is_empty(device_dir_.path()));
}

TEST_F(Update_End_To_End, SilentDeviceFailsTheUpdate) {
    device_.reset(); // nothing listens at that port any more
    const kt::Launch_Result r = Update({true, false, false, false}, 0);
    ASSERT_TRUE(r.Ended);
    EXPECT_EQ(r.Exit_Code, 1);
}

} // namespace

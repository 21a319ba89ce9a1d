// check-devices against test devices on loopback addresses of their own, all at
// the port the configuration's ParGen.xml names.

#include "cli_run.h"

#include "bacnet_test_device.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using kt::test::BACnet_Test_Device;
using kt::test::Run_Cli;
using kt::test::Temp_Dir;
using kt::test::Write_File;

namespace {

const std::string Site = kt::test::Fixture("device_check/site.json").string();

// The port is passed as text and goes into the XML as it stands, so callers with a number convert
// it first.
void Write_Par_Gen(const Temp_Dir& dir, int type, const std::string& port) {
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>" + std::to_string(type) +
                                       "</BACnet_Master_Type><BACnet_Master_Port>" + port +
                                       "</BACnet_Master_Port></Par_Gen>");
}

/// A read row and a write row: address, object type, instance, property (and
/// data type and priority).
std::string Read_Row(const std::string& device, const std::string& object,
                     const std::string& instance, const std::string& property,
                     const std::string& enable = "Y") {
    // The values are put between the quotes without XML escaping, so arguments must not contain
    // quotes, "&" or "<". The object and property texts are written as the configuration holds
    // them, either as a label with its number, "Present Value (85)", or as a bare number, "77".
    return "<row Enable=\"" + enable + "\" IP_Address_Slave_ID=\"" + device + "\" Object_Type=\"" +
           object + "\" Instance=\"" + instance + "\" Property=\"" + property + "\"/>";
}
std::string Write_Row(const std::string& device, const std::string& object,
                      const std::string& data_type, const std::string& instance,
                      const std::string& priority) {
    // Write rows are always enabled and always aim at the present value; only the read rows of
    // these tests need a disabled row or another property.
    return "<row Enable=\"Y\" IP_Address_Slave_ID=\"" + device + "\" Object_Type=\"" + object +
           "\" Data_Type=\"" + data_type + "\" Instance=\"" + instance +
           "\" Property=\"Present Value (85)\" Priority=\"" + priority + "\"/>";
}

void Write_Access(const Temp_Dir& dir, const std::string& read_rows,
                  const std::string& write_rows) {
    // An empty string for the rows leaves the table in place without any row. The tests call this
    // again in the same folder to replace the configuration of the step before.
    Write_File(dir / "BACnet_Master_Access.xml", "<BACnet_Master_Access><BACnet_Read>" + read_rows +
                                                     "</BACnet_Read><BACnet_Write>" + write_rows +
                                                     "</BACnet_Write></BACnet_Master_Access>");
}

} // namespace

TEST(Cli_Check_Devices, Prints_One_Line_Per_Enabled_Row_And_Fails_On_Any_Problem) {
    // The port is chosen before the device starts because two sides need the same number: the
    // device listens on it, and ParGen.xml tells the tool to ask there. The devices of one
    // configuration differ only in their loopback address.
    const std::uint16_t port = kt::test::Free_Udp_Port();
    BACnet_Test_Device device(301, {"--objects", Site}, "127.0.0.71", port);
    ASSERT_TRUE(device.Ready()) << device.Error();
    Temp_Dir dir;
    Write_Par_Gen(dir, 0, std::to_string(port));
    // Read row 2 is a disabled copy of row 1, and no test device is started at 127.0.0.72. Of the
    // five rows four are therefore checked: two succeed, one gets no answer, and the write meets
    // an object that cannot take a priority.
    Write_Access(dir,
                 Read_Row("127.0.0.71", "Analog Input", "1", "Present Value (85)") +
                     Read_Row("127.0.0.71", "Analog Input", "1", "Present Value (85)", "N") +
                     Read_Row("127.0.0.71", "Multi-State Value", "3", "77") +
                     Read_Row("127.0.0.72", "Analog Input", "1", "Present Value (85)"),
                 Write_Row("127.0.0.71", "Analog Value", "Real", "4", "8"));

    const auto r = Run_Cli({"check-devices", dir.path().string(), "--timeout", "200"});
    EXPECT_EQ(r.status, 1) << r.err;
    // The name holds ";" and quotes: the field is quoted, inner quotes doubled.
    EXPECT_EQ(r.out,
              "read;1;127.0.0.71;0;1;85;ok;REAL 21.5\n"
              "read;3;127.0.0.71;19;3;77;ok;\"CHARACTER STRING \"\"Mode; \"\"eco\"\"\"\"\"\n"
              "read;4;127.0.0.72;0;1;85;no-device;The device does not answer: 127.0.0.72:" +
                  std::to_string(port) +
                  "\n"
                  "write;1;127.0.0.71;2;4;85;not-commandable;the object has no priority array, "
                  "so a write with priority 8 fails (value: REAL 5)\n");
    // The totals go to the error stream, which leaves only rows on standard output. The counts add
    // up to the rows checked: 2 + 1 + 1 = 4.
    EXPECT_EQ(r.err, "check-devices: 4 rows: ok: 2, no-device: 1, not-commandable: 1\n");

    const auto json = Run_Cli({"check-devices", dir.path().string(), "--timeout", "200", "--json"});
    EXPECT_EQ(json.status, 1);
    // Row, object, instance and property are JSON numbers without quotes, while the device address
    // stays a string.
    EXPECT_NE(json.out.find("{\"table\": \"read\", \"row\": 1, \"device\": \"127.0.0.71\", "
                            "\"object\": 0, \"instance\": 1, \"property\": 85, \"result\": "
                            "\"ok\", \"detail\": \"REAL 21.5\"}"),
              std::string::npos)
        << json.out;
    EXPECT_EQ(json.out.front(), '[');

    // Only the rows that answer: every row ok.
    Write_Access(dir, Read_Row("127.0.0.71", "Analog Input", "1", "Present Value (85)"), "");
    // With the silent address gone, no short --timeout is needed, and status 0 is reached only now
    // that no row has a problem.
    const auto ok = Run_Cli({"check-devices", dir.path().string()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "read;1;127.0.0.71;0;1;85;ok;REAL 21.5\n");
}

// Separates status 3, where no row could be checked, from status 2 for a configuration that does
// not load. Status 1, a row with a problem, belongs to the test above.
TEST(Cli_Check_Devices, Exit_Status_Tells_Nothing_Checked_From_Bad_Input) {
    Temp_Dir dir;
    // MS/TP: nothing can be checked.
    Write_Par_Gen(dir, 1, "47808");
    // With bank type 1 the device field holds a slave number such as 5 in place of an IP address.
    Write_Access(dir, Read_Row("5", "Analog Input", "1", "Present Value (85)"), "");
    auto r = Run_Cli({"check-devices", dir.path().string()});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find(";not-checked;"), std::string::npos);
    EXPECT_NE(r.out.find("MS/TP"), std::string::npos);
    // The local port is taken: nothing could be asked.
    {
        Write_Par_Gen(dir, 0, "47808");
        Write_Access(dir, Read_Row("127.0.0.73", "Analog Input", "1", "Present Value (85)"), "");
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The zeroed structure means port 0 on all local addresses, so bind lets the system pick a
        // free port. getsockname then reads back which one it was, in network byte order, hence
        // the ntohs below.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        // The socket has to stay open until the command has finished, as closing it earlier would
        // free the port and the command could bind it.
        r = Run_Cli({"check-devices", dir.path().string(), "--local-port",
                     std::to_string(ntohs(a.sin_port))});
        ::close(fd);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("local port is in use"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find(";not-checked;"), std::string::npos);
    }
    // No rows at all.
    Write_Par_Gen(dir, 0, "47808");
    Write_Access(dir, "", "");
    // A configuration without rows is valid but gives nothing to check, so the result is 3 and not
    // the 0 of a successful check.
    r = Run_Cli({"check-devices", dir.path().string()});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    // A configuration that cannot be loaded, and bad arguments.
    Write_File(dir / "BACnet_Master_Access.xml", "<BACnet_Master_Access><BACnet_Read>");
    EXPECT_EQ(Run_Cli({"check-devices", dir.path().string()}).status, 2);
    // The first file is made well-formed again before ParGen.xml is broken, so the next failure
    // has ParGen.xml as its only cause.
    Write_Access(dir, "", "");
    Write_File(dir / "ParGen.xml", "<Par_Gen>");
    EXPECT_EQ(Run_Cli({"check-devices", dir.path().string()}).status, 2);
    EXPECT_EQ(Run_Cli({"check-devices", (dir / "missing").string()}).status, 2);
    EXPECT_EQ(Run_Cli({"check-devices", dir.path().string(), "--timeout", "0"}).status, 2);
    EXPECT_EQ(Run_Cli({"check-devices", dir.path().string(), "--local-port", "x"}).status, 2);
}

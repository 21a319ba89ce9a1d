// The device check against test devices of their own on loopback addresses
// (127.0.0.x, all at one port as BACnet/IP devices are), against a silent
// address, and against a router stand-in of the test's own that shows the
// routed requests byte by byte.

#include "device_check/device_check.h"

#include "bacnet_test_device.h"
#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <thread>

using namespace kt;
using kt::test::BACnet_Test_Device;

namespace {

// Object list handed to the test devices that need known values; the others generate their
// objects.
const std::string Site = kt::test::Fixture("device_check/site.json").string();

/// Read rows: address, object type, instance, property (enabled unless `enable`).
void Read_Row(Access_Table& t, int row, const std::string& device, const std::string& object,
              const std::string& instance, const std::string& property,
              const std::string& enable = "Y") {
    // The row index counts from 0, while the report counts rows from 1. The destination cells are
    // left alone, so such a row is asked directly; a routed test fills them in afterwards.
    t.Cell(row, Read_Col::Enable) = enable;
    t.Cell(row, Read_Col::Device) = device;
    t.Cell(row, Read_Col::Object_Type) = object;
    t.Cell(row, Read_Col::Instance) = instance;
    t.Cell(row, Read_Col::Property) = property;
}

// Fills an enabled write row. The property is fixed to Present Value, so the tests vary the
// object, the data type and the priority, on which the verdict depends.
void Write_Row(Access_Table& t, int row, const std::string& device, const std::string& object,
               const std::string& data_type, const std::string& instance,
               const std::string& priority) {
    t.Cell(row, Write_Col::Enable) = "Y";
    t.Cell(row, Write_Col::Device) = device;
    t.Cell(row, Write_Col::Object_Type) = object;
    t.Cell(row, Write_Col::Data_Type) = data_type;
    t.Cell(row, Write_Col::Instance) = instance;
    t.Cell(row, Write_Col::Property) = "Present Value (85)";
    t.Cell(row, Write_Col::Priority) = priority;
}

// Short waits keep the tests quick on loopback. One retry means a request goes out at most twice,
// so a silent device costs about 2 x 300 = 600 ms.
Check_Options Fast() {
    Check_Options o;
    o.timeout_ms = 300;
    o.retries = 1;
    return o;
}

/// A UDP socket of the test's own on a loopback address.
class Udp_Peer {
public:
    // The constructor throws nothing on failure: if the socket or the bind fails, Bound() returns
    // false. A test must ask it before relying on the peer, or it would wait for datagrams that
    // cannot arrive.
    Udp_Peer(const char* address, std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &a.sin_addr);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Udp_Peer() { ::close(fd_); }
    bool Bound() const { return bound_; }
    /// The next datagram within `ms`, empty when none came; `from` is its sender.
    std::vector<std::uint8_t> Receive(int ms, sockaddr_in& from) {
        // A time out returns 0 and an error a negative value; both end as an empty vector. Without
        // poll, recvfrom would wait without limit when nothing is sent.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) {
            return {};
        }
        std::vector<std::uint8_t> buf(2048);
        // recvfrom reads this as the room available in `from` and overwrites it with the length
        // used, so it has to be set before the call.
        socklen_t len = sizeof from;
        const ssize_t n =
            ::recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        // Shrinks the buffer to the bytes received, because the tests compare whole datagrams by
        // size and content. A failed read gives an empty vector as well.
        buf.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buf;
    }
    void Send(const std::vector<std::uint8_t>& d, const sockaddr_in& to) {
        ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

private:
    // Owned by the object and closed in the destructor.
    int fd_ = -1;
    bool bound_ = false;
};

// Looks a row up by table and its number counted from 1, as read and write rows share the numbers.
// The pointer leads into the report's own vector, so it holds only while the report lives
// unchanged. A row that is not listed, such as a disabled one, gives nullptr.
const Row_Check* Find(const Check_Report& report, Access_Kind table, int row) {
    for (const Row_Check& r : report.rows) {
        if (r.table == table && r.row == row) {
            return &r;
        }
    }
    return nullptr;
}

/// The details come from the text table, as the windows show them.
class Device_Check : public testing::Test {
protected:
    // The tests compare details such as "object: unknown object" word for word, so the default
    // texts must be loaded before a check runs.
    void SetUp() override { Texts().Load_Default_Texts(); }
};

} // namespace

// Runs one check over devices that behave differently and compares the whole report with a table
// of expected rows.
TEST_F(Device_Check, Gives_Each_Row_The_Result_Its_Device_Answers) {
    // Check_Devices takes a single port for the run, so the devices share this one and differ by
    // address.
    const std::uint16_t port = kt::test::Free_Udp_Port();
    BACnet_Test_Device normal(101, {"--objects", Site}, "127.0.0.21", port);
    BACnet_Test_Device no_rpm(102, {"--objects", Site, "--variant", "no-rpm"}, "127.0.0.22", port);
    // 400 objects make the object list too long for one answer: at 5 bytes for each identifier it
    // takes 2000 bytes, more than the 1476 of a BACnet/IP message, and this device may not split
    // it.
    BACnet_Test_Device no_segmentation(103, {"--generate", "400", "--variant", "no-segmentation"},
                                       "127.0.0.23", port);
    BACnet_Test_Device silent(104, {"--objects", Site, "--variant", "silent"}, "127.0.0.24", port);
    for (const BACnet_Test_Device* d : {&normal, &no_rpm, &no_segmentation, &silent}) {
        ASSERT_TRUE(d->Ready()) << d->Error();
    }

    BACnet_Access_Tables tables;
    Access_Table& rd = tables.read;
    Read_Row(rd, 0, "127.0.0.21", "Analog Input", "1", "Present Value (85)");
    Read_Row(rd, 1, "127.0.0.21", "analog input", "99", "Present Value (85)");
    Read_Row(rd, 2, "127.0.0.21", "Analog Input", "1", "Units (117)");
    // The leading blank in the address and the plain number for the property are both deliberate;
    // the checks on read row 4 further down expect them to be resolved.
    Read_Row(rd, 3, " 127.0.0.21", "Multi-State Value", "3", "77");
    // Object type 8 is the device object and property 76 its object list, the answer that does not
    // fit.
    Read_Row(rd, 4, "127.0.0.23", "8", "103", "76");
    Read_Row(rd, 5, "127.0.0.24", "Analog Input", "1", "Present Value (85)");
    // No test device was started at this address, so the row ends as No_Device just like the
    // silent one.
    Read_Row(rd, 6, "127.0.0.29", "Analog Input", "1", "Present Value (85)");
    // 300 does not fit into an octet, so this is no address and the row is not asked.
    Read_Row(rd, 7, "127.0.0.300", "Analog Input", "1", "Present Value (85)");
    Read_Row(rd, 8, "127.0.0.21", "Analog Input", "1", "Present Value (85)", "N");
    Read_Row(rd, 9, "127.0.0.22", "Analog Input", "1", "Present Value (85)");
    Read_Row(rd, 10, "127.0.0.22", "Analog Input", "7", "Present Value (85)");
    // Instance numbers have 22 bits and end at 4194303; this is one more and cannot be put into a
    // request.
    Read_Row(rd, 11, "127.0.0.21", "Analog Input", "4194304", "Present Value (85)");
    Access_Table& wr = tables.write;
    Write_Row(wr, 0, "127.0.0.21", "Binary Output", "Enumerated", "2", "8");
    // This row and the next differ in the priority alone. With priority 8 the object is reported
    // as not commandable, with 0 the row is fine.
    Write_Row(wr, 1, "127.0.0.21", "Analog Value", "Real", "4", "8");
    Write_Row(wr, 2, "127.0.0.21", "Analog Value", "Real", "4", "0");
    // The device holds an unsigned value here while the row says Real, which has to show up as a
    // type mismatch naming both types.
    Write_Row(wr, 3, "127.0.0.21", "Multi-State Value", "Real", "3", "16");
    Write_Row(wr, 4, "127.0.0.22", "Analog Value", "Real", "4", "1");

    const Check_Report report = Check_Devices(tables, port, Fast());
    ASSERT_TRUE(report.error.empty()) << report.error;
    struct Expect {
        Access_Kind table;
        int row;
        Check_Result result;
        const char* detail; // the whole detail, or nullptr
    };
    using R = Check_Result;
    const Access_Kind Rd = Access_Kind::Read, Wr = Access_Kind::Write;
    // Read rows come first and write rows after them, each in table order and numbered from 1, so
    // the row filled at index 0 above is row 1 here.
    const Expect expected[] = {
        {Rd, 1, R::Ok, "REAL 21.5"},
        {Rd, 2, R::Unknown_Object, "object: unknown object"},
        {Rd, 3, R::Unknown_Property, "property: unknown property"},
        {Rd, 4, R::Ok, "CHARACTER STRING \"Mode; \"eco\"\""},
        {Rd, 5, R::Refused, nullptr},
        {Rd, 6, R::No_Device, nullptr},
        {Rd, 7, R::No_Device, nullptr},
        {Rd, 8, R::Not_Checked, nullptr},
        {Rd, 10, R::Ok, "REAL 21.5"},
        {Rd, 11, R::Unknown_Object, "object: unknown object"},
        {Rd, 12, R::Not_Checked, nullptr},
        {Wr, 1, R::Ok, "ENUMERATED 1"},
        {Wr, 2, R::Not_Commandable, nullptr},
        {Wr, 3, R::Ok, "REAL 5"},
        {Wr, 4, R::Type_Mismatch, nullptr},
        {Wr, 5, R::Not_Commandable, nullptr},
    };
    // 12 read rows less the disabled one, plus 5 write rows, make 16. The assertion also keeps the
    // loop from indexing past the end of the report.
    ASSERT_EQ(report.rows.size(), std::size(expected)); // row 9 is disabled: not listed
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Expect& e = expected[i];
        const Row_Check& r = report.rows[i];
        SCOPED_TRACE(std::string(e.table == Rd ? "read row " : "write row ") +
                     std::to_string(e.row));
        EXPECT_EQ(r.table, e.table);
        EXPECT_EQ(r.row, e.row);
        // The words are compared instead of the enum values, so a failure prints something
        // readable.
        EXPECT_EQ(Check_Result_Word(r.result), Check_Result_Word(e.result)) << r.detail;
        if (e.detail) {
            EXPECT_EQ(r.detail, e.detail);
        }
    }
    // The numbers are those the compiler stores; the address is the cell's, trimmed.
    const Row_Check* name_row = Find(report, Rd, 4);
    EXPECT_EQ(name_row->device, "127.0.0.21");
    EXPECT_EQ(name_row->object_type, 19);
    EXPECT_EQ(name_row->instance, 3u);
    EXPECT_EQ(name_row->property, 77);
    EXPECT_NE(Find(report, Rd, 5)->detail.find("segmentation not supported"), std::string::npos);
    EXPECT_NE(Find(report, Wr, 4)->detail.find("REAL"), std::string::npos);
    EXPECT_NE(Find(report, Wr, 4)->detail.find("UNSIGNED 3"), std::string::npos);
    EXPECT_NE(Find(report, Wr, 2)->detail.find("REAL 5"), std::string::npos);
    // Failed rows decide the status even though other rows are fine or were not checked.
    EXPECT_EQ(Check_Status(report.rows), 1);
}

TEST_F(Device_Check, A_Silent_Device_Costs_One_Time_Out_For_All_Its_Rows) {
    // The test's own socket stands in for a device that never answers and counts
    // what reaches it: the first request and its retries, nothing more.
    const std::uint16_t port = kt::test::Free_Udp_Port();
    // Bound before the check starts, so the first request cannot arrive ahead of the socket and be
    // lost from the count.
    Udp_Peer peer("127.0.0.31", port);
    ASSERT_TRUE(peer.Bound());
    BACnet_Access_Tables tables;
    // The rows ask for different instances, so only their common address can let one time out
    // settle them together.
    for (int r = 0; r < 40; ++r) {
        Read_Row(tables.read, r, "127.0.0.31", "Analog Input", std::to_string(r + 1),
                 "Present Value (85)");
    }
    Check_Options options = Fast();
    options.retries = 2;
    Check_Report report;
    // Check_Devices blocks until it is done, so it runs in its own thread while this one counts
    // datagrams. The report must not be read before the join.
    std::thread check([&] { report = Check_Devices(tables, port, options); });
    int received = 0;
    sockaddr_in from{};
    // Ends after 2000 ms of silence. That has to be longer than the 300 ms between two sends, or
    // the loop would stop before the last retry.
    while (!peer.Receive(2000, from).empty()) {
        ++received;
    }
    check.join();
    // The first send plus 2 retries make 3. If each row waited for itself, 40 rows would send 120
    // datagrams and take about 36 seconds.
    EXPECT_EQ(received, 3); // one request, sent three times
    ASSERT_EQ(report.rows.size(), 40u);
    for (const Row_Check& r : report.rows) {
        EXPECT_EQ(r.result, Check_Result::No_Device);
    }
    EXPECT_EQ(Check_Status(report.rows), 1);
}

TEST_F(Device_Check, Routed_Rows_Carry_Their_Destination_In_The_Npdu) {
    // A router stand-in: it takes the request, checks nothing itself and answers
    // as a router does, with the remote device's network and address as source.
    const std::uint16_t port = kt::test::Free_Udp_Port();
    Udp_Peer router("127.0.0.41", port);
    ASSERT_TRUE(router.Bound());
    // The first two fields are cell texts as a user types them; the last is what must appear on
    // the wire for them.
    struct Case {
        const char* length;
        const char* address;
        std::uint16_t network;
        std::vector<std::uint8_t> dadr; // DLEN and DADR as sent
    };
    // 1000 is 0x03E8 and goes out high byte first. "M3" takes three decimal octets and ignores the
    // blanks around them. In the last case the port 47808 follows the four IP octets as BA C0,
    // which makes 6 bytes.
    const Case cases[] = {
        {"1", "7", 5, {0x01, 0x07}},
        {"2", "1000", 6, {0x02, 0x03, 0xE8}},
        {"M3", "10, 20 ,30", 7, {0x03, 0x0A, 0x14, 0x1E}},
        {"6", "192.168.0.15:47808", 0x1234, {0x06, 0xC0, 0xA8, 0x00, 0x0F, 0xBA, 0xC0}},
    };
    BACnet_Access_Tables tables;
    // The rows share the router's address in the Device cell and differ only in their destination,
    // so one socket gets a request for each network.
    for (int i = 0; i < 4; ++i) {
        Access_Table& t = tables.read;
        Read_Row(t, i, "127.0.0.41", "Analog Input", "1", "Present Value (85)");
        t.Cell(i, Read_Col::Enable_Destination) = "Y";
        t.Cell(i, Read_Col::Destination_Network) = std::to_string(cases[i].network);
        t.Cell(i, Read_Col::Destination_Length) = cases[i].length;
        t.Cell(i, Read_Col::Destination_Address) = cases[i].address;
    }
    Check_Report report;
    std::thread check([&] { report = Check_Devices(tables, port, Fast()); });
    // Keyed by network, so the comparison below does not depend on the order in which the requests
    // arrive.
    std::map<std::uint16_t, std::vector<std::uint8_t>> seen; // by DNET
    for (int n = 0; n < 4; ++n) {
        sockaddr_in from{};
        std::vector<std::uint8_t> d = router.Receive(3000, from);
        ASSERT_GE(d.size(), 8u);
        // The BVLC header takes bytes 0 to 3, then come version, control and the two bytes of
        // DNET. 0x12 and 0x34 give 0x1234.
        const std::uint16_t network = static_cast<std::uint16_t>(d[6] << 8 | d[7]);
        seen[network] = d;
        // The answer: a Complex-ACK with SNET/SADR of the remote device, REAL 21.5.
        const std::size_t dlen = d[8];
        // After the address come the hop count, the PDU type, the size byte and then the invoke
        // id, at index 12 + dlen; for a one-byte address that is 13. The answer must repeat this
        // id, or the client cannot match it to its request.
        const std::uint8_t invoke = d[8 + 1 + dlen + 1 + 2];
        // Control byte 0x08 announces a source address, so the request's destination network is
        // sent back as SNET. The two zeros after 0x0A are the message length, which is filled in
        // at the end.
        std::vector<std::uint8_t> a = {0x81, 0x0A, 0x00, 0x00, 0x01, 0x08, d[6], d[7]};
        // Copies the length byte and the address, 1 + dlen bytes from index 8, so the requested
        // destination becomes the source. No hop count follows, since that belongs to a
        // destination.
        a.insert(a.end(), d.begin() + 8, d.begin() + 9 + static_cast<std::ptrdiff_t>(dlen));
        // The REAL is tag 0x44 followed by 41 AC 00 00, which is 21.5 as an IEEE 754 single.
        a.insert(a.end(), {0x30, invoke, 0x0E, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x1E, 0x29, 0x55, 0x4E,
                           0x44, 0x41, 0xAC, 0x00, 0x00, 0x4F, 0x1F});
        // The length covers the whole datagram. For a one-byte address it is 8 + 2 + 19 = 29;
        // these answers stay below 256, so the high byte remains 0.
        a[3] = static_cast<std::uint8_t>(a.size());
        router.Send(a, from);
    }
    check.join();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Checked first because operator[] would quietly insert an empty datagram for a network
        // that was not seen.
        ASSERT_TRUE(seen.count(c.network));
        const std::vector<std::uint8_t>& d = seen[c.network];
        // BVLC, NPDU with DNET, DLEN, DADR and hop count 255, then the
        // ReadPropertyMultiple of Analog Input 1, Present Value.
        std::vector<std::uint8_t> want = {0x81,
                                          0x0A,
                                          0x00,
                                          0x00,
                                          0x01,
                                          0x24,
                                          static_cast<std::uint8_t>(c.network >> 8),
                                          static_cast<std::uint8_t>(c.network)};
        want.insert(want.end(), c.dadr.begin(), c.dadr.end());
        // The invoke id is the client's choice, so it is taken from the datagram instead of being
        // predicted. At this point want ends before the hop count, and the id lies 3 bytes after
        // that, which is the same index 12 + dlen as above.
        want.insert(want.end(), {0xFF, 0x00, 0x05, d[want.size() + 3], 0x0E, 0x0C, 0x00, 0x00, 0x00,
                                 0x01, 0x1E, 0x09, 0x55, 0x1F});
        // For a one-byte address the request has 8 + 2 + 14 = 24 bytes.
        want[3] = static_cast<std::uint8_t>(want.size());
        EXPECT_EQ(d, want);
    }
    ASSERT_EQ(report.rows.size(), 4u);
    for (const Row_Check& r : report.rows) {
        EXPECT_EQ(r.result, Check_Result::Ok) << r.detail;
        EXPECT_EQ(r.detail, "REAL 21.5");
    }
}

TEST_F(Device_Check, Checks_200_Rows_Over_3_Devices_In_One_Run) {
    const std::uint16_t port = kt::test::Free_Udp_Port();
    // 200 rows over 3 devices reach instance 67, so 70 generated objects are enough.
    BACnet_Test_Device a(201, {"--generate", "70"}, "127.0.0.51", port);
    BACnet_Test_Device b(202, {"--generate", "70", "--variant", "no-rpm"}, "127.0.0.52", port);
    BACnet_Test_Device c(203, {"--generate", "70"}, "127.0.0.53", port);
    for (const BACnet_Test_Device* d : {&a, &b, &c}) {
        ASSERT_TRUE(d->Ready()) << d->Error();
    }
    // The generated objects cycle through these types; Present_Value is REAL
    // i + 0.5 for analog, ENUMERATED i % 2 for binary, UNSIGNED 1 + i % 3 for
    // multi-state objects (i = instance - 1).
    const char* types[] = {"Analog Input",      "Analog Output",      "Analog Value",
                           "Binary Input",      "Binary Output",      "Binary Value",
                           "Multi-State Input", "Multi-State Output", "Multi-State Value"};
    BACnet_Access_Tables tables;
    std::vector<std::string> want;
    for (int r = 0; r < 200; ++r) {
        // Three rows in a row ask for the same object on three devices. Row 199 gives i = 66 and
        // 199 % 3 = 1, so it asks the second device for instance 67.
        const int i = r / 3;
        const std::string device = "127.0.0.5" + std::to_string(1 + r % 3);
        Read_Row(tables.read, r, device, types[i % 9], std::to_string(i + 1), "Present Value (85)");
        const int k = i % 9;
        // Follows the device's own rule. i = 10 gives k = 1 and "REAL 10.5", i = 13 gives k = 4
        // and "ENUMERATED 1", i = 8 gives k = 8 and "UNSIGNED 3".
        want.push_back(k <= 2   ? "REAL " + std::to_string(i) + ".5"
                       : k <= 5 ? "ENUMERATED " + std::to_string(i % 2)
                                : "UNSIGNED " + std::to_string(1 + i % 3));
    }
    int last_done = 0;
    Check_Options options = Fast();
    // Progress must rise by exactly one per row, so a caller can show it directly; a batch of
    // answers may not be reported as one jump.
    options.progress = [&](int done, int total) {
        EXPECT_EQ(total, 200);
        EXPECT_EQ(done, last_done + 1);
        last_done = done;
    };
    const Check_Report report = Check_Devices(tables, port, options);
    ASSERT_EQ(report.rows.size(), 200u);
    // The devices are interleaved in the table, yet the report has to come back in table order,
    // whatever order the answers arrived in.
    for (std::size_t r = 0; r < 200; ++r) {
        EXPECT_EQ(report.rows[r].row, static_cast<int>(r) + 1);
        EXPECT_EQ(report.rows[r].result, Check_Result::Ok) << r << ": " << report.rows[r].detail;
        EXPECT_EQ(report.rows[r].detail, want[r]) << r;
    }
    EXPECT_EQ(last_done, 200);
    EXPECT_EQ(Check_Status(report.rows), 0);
}

TEST_F(Device_Check, Rows_That_Cannot_Be_Asked_Are_Not_Checked) {
    BACnet_Access_Tables tables;
    tables.App_BACnet_Type = 1; // MS/TP
    // On MS/TP the Device cell holds a station number, which cannot be reached over UDP.
    Read_Row(tables.read, 0, "5", "Analog Input", "1", "Present Value (85)");
    Write_Row(tables.write, 0, "6", "Analog Value", "Real", "1", "8");
    Check_Report report = Check_Devices(tables, 47808, Fast());
    ASSERT_EQ(report.rows.size(), 2u);
    for (const Row_Check& r : report.rows) {
        EXPECT_EQ(r.result, Check_Result::Not_Checked);
        EXPECT_NE(r.detail.find("MS/TP"), std::string::npos);
    }
    // Status 3 stands for a run in which no row was checked, and an empty list counts as such. It
    // differs from 1, where a device was asked and a row failed.
    EXPECT_EQ(Check_Status(report.rows), 3);
    EXPECT_EQ(Check_Status({}), 3);

    // BACnet/IP rows whose address, port or route cannot be used; nothing is sent.
    BACnet_Access_Tables ip;
    Read_Row(ip.read, 0, "0.0.0.0", "Analog Input", "1", "Present Value (85)");
    Read_Row(ip.read, 1, "255.255.255.255", "Analog Input", "1", "Present Value (85)");
    Read_Row(ip.read, 2, "host", "Analog Input", "1", "Present Value (85)");
    Read_Row(ip.read, 3, "127.0.0.61", "Analog Input", "1", "Present Value (85)");
    // A small y enables the destination too. Were it ignored, the row would be asked directly and
    // end as No_Device.
    ip.read.Cell(3, Read_Col::Enable_Destination) = "y";
    // 65535 is the global broadcast network, which names no single device.
    ip.read.Cell(3, Read_Col::Destination_Network) = "65535";
    report = Check_Devices(ip, 47808, Fast());
    ASSERT_EQ(report.rows.size(), 4u);
    for (const Row_Check& r : report.rows) {
        EXPECT_EQ(r.result, Check_Result::Not_Checked) << r.row;
        EXPECT_FALSE(r.detail.empty());
    }
    // Switches the same tables back to BACnet/IP, so that port 0 is the one reason left for not
    // asking.
    tables.App_BACnet_Type = 0;
    Read_Row(tables.read, 0, "127.0.0.61", "Analog Input", "1", "Present Value (85)");
    // Drops the write row, which leaves one row for the report.
    tables.write.Reset();
    report = Check_Devices(tables, 0, Fast());
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].result, Check_Result::Not_Checked);
    EXPECT_NE(report.rows[0].detail.find("UDP port"), std::string::npos);
}

TEST_F(Device_Check, Reads_The_Device_Port_As_The_Compiler_Does) {
    kt::test::Temp_Dir dir;
    const auto file = dir / "ParGen.xml";
    EXPECT_EQ(Device_Port(file), 47808); // no file
    // Hexadecimal is accepted: 0xBAC1 is 47809. Text that is no number, or a missing element,
    // falls back to 47808. A number outside 1 to 65535 gives 0 instead, which Check_Devices turns
    // into rows that are not checked, so a wrong setting is not hidden by the default.
    const std::pair<const char*, std::uint16_t> cases[] = {
        {"<Par_Gen><BACnet_Master_Port>47809</BACnet_Master_Port></Par_Gen>", 47809},
        {"<Par_Gen><BACnet_Master_Port>0xBAC1</BACnet_Master_Port></Par_Gen>", 0xBAC1},
        {"<Par_Gen><BACnet_Master_Port>abc</BACnet_Master_Port></Par_Gen>", 47808},
        {"<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type></Par_Gen>", 47808},
        {"<Par_Gen><BACnet_Master_Port>70000</BACnet_Master_Port></Par_Gen>", 0},
        {"<Par_Gen><BACnet_Master_Port>0</BACnet_Master_Port></Par_Gen>", 0},
    };
    for (const auto& [xml, port] : cases) {
        kt::test::Write_File(file, xml);
        EXPECT_EQ(Device_Port(file), port) << xml;
    }
}

TEST_F(Device_Check, Lists_Rows_For_Other_Tools) {
    std::vector<Row_Check> rows(2);
    // The detail holds both a semicolon and quotes, the characters that need care in the lists.
    rows[0] = {Access_Kind::Read,         3, "10.0.0.5", 0, 1, 85, Check_Result::Ok,
               "CHARACTER STRING \"a;b\""};
    rows[1] = {Access_Kind::Write, 1, "10.0.0.6", 2, 4, 85, Check_Result::Not_Commandable, "x"};
    // A field with a semicolon or quotes is quoted and its quotes are doubled; the plain "x" stays
    // bare. JSON puts a backslash before the quotes and leaves the semicolon alone.
    EXPECT_EQ(Check_Csv(rows), "read;3;10.0.0.5;0;1;85;ok;\"CHARACTER STRING \"\"a;b\"\"\"\n"
                               "write;1;10.0.0.6;2;4;85;not-commandable;x\n");
    EXPECT_EQ(Check_Json(rows),
              "[\n  {\"table\": \"read\", \"row\": 3, \"device\": \"10.0.0.5\", \"object\": 0, "
              "\"instance\": 1, \"property\": 85, \"result\": \"ok\", \"detail\": "
              "\"CHARACTER STRING \\\"a;b\\\"\"},\n"
              "  {\"table\": \"write\", \"row\": 1, \"device\": \"10.0.0.6\", \"object\": 2, "
              "\"instance\": 4, \"property\": 85, \"result\": \"not-commandable\", \"detail\": "
              "\"x\"}\n]\n");
    EXPECT_EQ(Check_Summary(rows), "ok: 1, not-commandable: 1");
    EXPECT_EQ(Check_Status(rows), 1);
    // With the failed row gone, only an ok row is left and the status drops to 0.
    rows.pop_back();
    EXPECT_EQ(Check_Status(rows), 0);
}

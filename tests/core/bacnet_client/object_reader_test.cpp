// The client and the object reader against the test device (the node-bacnet
// stack on 127.0.0.1): discovery, the object list in each of the device's
// variants, and the failures the user must see as one clear message.

#include "bacnet_client/client.h"
#include "bacnet_client/messages.h"
#include "bacnet_client/object_reader.h"
#include "bacnet_test_device.h"
#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kt::bacnet;
using kt::test::BACnet_Test_Device;

namespace {

const std::string Small_Device = kt::test::Fixture("bacnet_client/small_device.json").string();
const std::string Odd_Names = kt::test::Fixture("bacnet_client/odd_names.json").string();

Endpoint Loopback(std::uint16_t port) {
    Endpoint e;
    e.ip = {127, 0, 0, 1};
    e.port = port;
    return e;
}

struct Expected {
    int type;
    int instance;
    const char* name;
    const char* description;
    bool commandable;
};

// small_device.json without its file and schedule objects (and the Device object).
const Expected Small_Device_Objects[] = {
    {0, 1, "Outside air temperature", "Roof sensor, north side", false},
    {1, 2, "Supply fan speed", "Fan 1; 0..100 %", true},
    {3, 7, "Filter alarm", "", false},
    {4, 8, "Pump relay", "Heizkreis S\u00FCd \u20AC", true},
    {19, 3, "Operating mode", "Off / Eco / Comfort", true},
    {45, 4194302, "Highest instance", "Largest instance a device may use", false},
};

} // namespace

TEST(BACnet_Reader, Reads_The_Object_List_In_Every_Device_Variant) {
    struct Case {
        const char* variant;
        bool by_index;
        bool read_multiple;
    };
    // Every refusal of the whole object-list (an Abort of any reason, a Reject,
    // an Error of any class) leads to reading it element by element.
    for (const Case c :
         {Case{"normal", false, true}, Case{"no-rpm", false, false},
          Case{"no-segmentation", true, true}, Case{"array-abort", true, true},
          Case{"array-reject", true, true}, Case{"array-error-services", true, true},
          Case{"array-error-resources", true, true}, Case{"segmented", false, true}}) {
        SCOPED_TRACE(c.variant);
        BACnet_Test_Device device(1234, {"--objects", Small_Device, "--variant", c.variant});
        ASSERT_TRUE(device.Ready()) << device.Error();
        Client client;
        ASSERT_FALSE(client.Open(0));
        Object_List_Result r;
        int last_done = -1, last_total = -1;
        const Client_Error e = Read_Device_Objects(
            client, Loopback(device.Port()), 1234, r, [&](int done, int total) {
                EXPECT_GE(done, last_done);
                EXPECT_LE(done, total);
                last_done = done;
                last_total = total;
            });
        ASSERT_FALSE(e) << e.detail;
        EXPECT_EQ(r.read_by_index, c.by_index);
        EXPECT_EQ(r.used_read_multiple, c.read_multiple);
        EXPECT_EQ(r.other_objects, 3); // the Device object, a file and a schedule
        EXPECT_EQ(last_done, last_total);
        ASSERT_EQ(r.objects.size(), std::size(Small_Device_Objects));
        for (std::size_t i = 0; i < r.objects.size(); ++i) {
            const kt::TBACnet_Var& v = r.objects[i];
            const Expected& x = Small_Device_Objects[i];
            EXPECT_EQ(v.device_obj_instance, 1234);
            EXPECT_EQ(v.object_type, x.type);
            EXPECT_EQ(v.object_instance, x.instance);
            EXPECT_EQ(v.object_name, x.name);
            EXPECT_EQ(v.description, x.description);
            EXPECT_EQ(v.commandable, x.commandable) << v.object_name;
            // The marks an EDE file's objects start with.
            EXPECT_TRUE(v.import && v.read);
            EXPECT_EQ(v.write, x.commandable);
        }
    }
}

TEST(BACnet_Reader, A_Long_Object_List_Is_Read_By_Index_In_Batches) {
    BACnet_Test_Device device(77, {"--generate", "400"});
    ASSERT_TRUE(device.Ready()) << device.Error();
    Client client;
    ASSERT_FALSE(client.Open(0));
    Object_List_Result r;
    ASSERT_FALSE(Read_Device_Objects(client, Loopback(device.Port()), 77, r));
    // 400 identifiers do not fit one answer of 1476 octets.
    EXPECT_TRUE(r.read_by_index);
    ASSERT_EQ(r.objects.size(), 400u);
    EXPECT_EQ(r.other_objects, 1);
    EXPECT_EQ(r.objects[399].object_name, "Point_400");
    EXPECT_EQ(r.objects[399].object_instance, 400);
    // 1 whole read refused, the count, 401 elements, then far fewer than 3 x 400
    // property reads.
    EXPECT_LT(client.Requests_Sent(), 402 + 100);
}

TEST(BACnet_Reader, Segmented_Answers_Bring_Long_Lists_In_One_Request) {
    struct Case {
        const char* variant;
        bool accept_segments;
        bool by_index;
        int max_requests;
    };
    // 401 identifiers take two segments; 16 objects' properties fit one answer.
    // The lossy device drops a segment once: the client waits one time-out for
    // it, ends the transaction and asks again.
    for (const Case c :
         {Case{"segmented", true, false, 1 + 25}, Case{"segmented-lossy", true, false, 2 + 25},
          Case{"segmented", false, true, 403 + 25}}) {
        SCOPED_TRACE(std::string(c.variant) + (c.accept_segments ? "" : ", no segments"));
        BACnet_Test_Device device(77, {"--generate", "400", "--variant", c.variant});
        ASSERT_TRUE(device.Ready()) << device.Error();
        Client client;
        ASSERT_FALSE(client.Open(0));
        client.Set_Timeout_Ms(300);
        client.Set_Accept_Segments(c.accept_segments);
        Object_List_Result r;
        const Client_Error e = Read_Device_Objects(client, Loopback(device.Port()), 77, r);
        ASSERT_FALSE(e) << Failure_Text(e);
        EXPECT_EQ(r.read_by_index, c.by_index);
        ASSERT_EQ(r.objects.size(), 400u);
        EXPECT_EQ(r.objects[399].object_name, "Point_400");
        EXPECT_EQ(r.objects[399].description, "Generated point 400");
        EXPECT_EQ(client.Requests_Sent(), c.max_requests);
    }
}

TEST(BACnet_Reader, Odd_Names_Missing_Objects_And_Character_Sets) {
    kt::Texts().Load_Default_Texts(); // the summary comes from the text table
    // By ReadPropertyMultiple and one property at a time alike.
    for (const char* variant : {"normal", "no-rpm"}) {
        SCOPED_TRACE(variant);
        BACnet_Test_Device device(1234, {"--objects", Odd_Names, "--variant", variant});
        ASSERT_TRUE(device.Ready()) << device.Error();
        Client client;
        ASSERT_FALSE(client.Open(0));
        Object_List_Result r;
        const Client_Error e = Read_Device_Objects(client, Loopback(device.Port()), 1234, r);
        ASSERT_FALSE(e) << Failure_Text(e);
        // The object-list names 3:7, which the device does not have: left out.
        EXPECT_EQ(r.missing_objects, 1);
        EXPECT_EQ(r.lossy_texts, 1);
        // The description of 1:9 answers with an Error of class resources: left
        // empty and counted, the reading goes on.
        EXPECT_EQ(r.property_problems, 1);
        std::vector<std::string> names, descriptions;
        for (const kt::TBACnet_Var& v : r.objects) {
            names.push_back(v.object_name);
            descriptions.push_back(v.description);
        }
        const std::vector<std::string> expected_names = {
            "Zone; north",        "Say \"hi\"",      "\u6E29\u5EA6\u30BB\u30F3\u30B5\u30FC",
            "\u30C6\u30B9\u30C8", "\u65E5\u672C",    "\u30C6??",
            "  padded  ",         "Busy description"};
        EXPECT_EQ(names, expected_names);
        EXPECT_EQ(descriptions[0], "Line one\r\nline two");
        EXPECT_EQ(descriptions[1], "\u03A9hm");
        EXPECT_EQ(descriptions[4], "\u6E29\u5EA6");
        EXPECT_EQ(descriptions[6], "");
        EXPECT_EQ(descriptions[7], "");
        EXPECT_EQ(Summary_Text(r),
                  "Objects read: 8, objects of other types (not listed): 1, objects the device "
                  "lists but does not have (left out): 1, objects whose name or description "
                  "could not be read in full (\"?\"): 1, properties that could not be read "
                  "(left empty): 1");
    }
}

TEST(BACnet_Reader, Who_Is_Goes_To_Every_Address_Given) {
    BACnet_Test_Device first(11, {"--generate", "1"});
    BACnet_Test_Device second(22, {"--generate", "1"});
    ASSERT_TRUE(first.Ready()) << first.Error();
    ASSERT_TRUE(second.Ready()) << second.Error();
    Client client;
    ASSERT_FALSE(client.Open(0));
    std::vector<Device_Info> found;
    // Port 0 cannot be sent to: that address fails, the others are still asked.
    const std::vector<Endpoint> to = {Loopback(0), Loopback(first.Port()),
                                      Loopback(second.Port())};
    ASSERT_FALSE(client.Who_Is(to, 500, found));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].i_am.device_instance + found[1].i_am.device_instance, 33u);
    // The range goes into the Who-Is: only device 22 answers.
    ASSERT_FALSE(client.Who_Is(to, 300, found, 20, 30));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].i_am.device_instance, 22u);
    EXPECT_EQ(found[0].address, Loopback(second.Port()));
    // Only addresses that cannot be sent to: a failure, not "no device".
    EXPECT_EQ(client.Who_Is(std::vector<Endpoint>{Loopback(0)}, 100, found).failure,
              Failure::Socket);
}

TEST(BACnet_Reader, Broadcast_Targets_Are_The_Interfaces_That_Broadcast) {
    const auto ip = [](std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
        return kt::Ip_Bytes{a, b, c, d};
    };
    const std::vector<Interface_Address> interfaces = {
        {"lo", ip(127, 0, 0, 1), {}, false, true},
        {"eth0", ip(192, 168, 5, 20), ip(192, 168, 5, 255), true, true},
        {"eth1", ip(10, 1, 2, 3), ip(10, 1, 255, 255), true, false},       // down
        {"eth0:1", ip(192, 168, 5, 21), ip(192, 168, 5, 255), true, true}, // same network
        {"tun0", ip(10, 8, 0, 2), {}, false, true},                        // point-to-point
        {"wlan0", ip(172, 16, 0, 9), ip(172, 16, 0, 15), true, true},
    };
    std::vector<Endpoint> expected(2);
    expected[0].ip = ip(192, 168, 5, 255);
    expected[1].ip = ip(172, 16, 0, 15);
    EXPECT_EQ(Broadcast_Targets(interfaces), expected);
    expected[0].port = expected[1].port = 47809;
    EXPECT_EQ(Broadcast_Targets(interfaces, 47809), expected);
    EXPECT_TRUE(Broadcast_Targets({interfaces[0], interfaces[4]}).empty());
    // The real list: only read here, nothing is sent.
    for (const Interface_Address& i : Local_Interfaces()) {
        EXPECT_FALSE(i.name.empty());
    }
}

namespace {

bool Write_Proc(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Exit codes of the child that runs in its own network namespace.
constexpr int Child_Found = 0;
constexpr int Child_No_Namespace = 77;

/// Runs in a new user and network namespace (the child of a fork): a veth pair
/// with two addresses of one network, a responder on port 47808 that answers
/// every Who-Is with the I-Am of device 4711, and a Who-Is to the broadcast
/// address of every interface, as `discover` without an address sends it.
int Discover_In_A_Namespace() {
    const std::string uid = std::to_string(::getuid());
    const std::string gid = std::to_string(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        return Child_No_Namespace;
    }
    Write_Proc("/proc/self/setgroups", "deny");
    if (!Write_Proc("/proc/self/uid_map", "0 " + uid + " 1") ||
        !Write_Proc("/proc/self/gid_map", "0 " + gid + " 1")) {
        return Child_No_Namespace;
    }
    if (std::system("PATH=$PATH:/usr/sbin:/sbin; "
                    "ip link add kt0 type veth peer name kt1 && "
                    "ip addr add 10.77.0.1/24 brd + dev kt0 && "
                    "ip addr add 10.77.0.2/24 brd + dev kt1 && "
                    "ip link set kt0 up && ip link set kt1 up && ip link set lo up") != 0) {
        return Child_No_Namespace;
    }
    const std::vector<Endpoint> targets = Broadcast_Targets(Local_Interfaces());
    if (targets.size() != 1 || targets[0].ip != kt::Ip_Bytes{10, 77, 0, 255} ||
        targets[0].port != Default_Port) {
        return 1;
    }
    const int responder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(Default_Port);
    const timeval wait{2, 0};
    ::setsockopt(responder, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::bind(responder, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        return 2;
    }
    std::thread answer([responder] {
        // I-Am of device 4711: max APDU 1476, no segmentation, vendor 999.
        const Bytes i_am = {0x81, 0x0A, 0x00, 0x15, 0x01, 0x00, 0x10, 0x00, 0xC4, 0x02,
                            0x00, 0x12, 0x67, 0x22, 0x05, 0xC4, 0x91, 0x03, 0x22, 0x03, 0xE7};
        std::uint8_t buf[1500];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(responder, buf, sizeof buf, 0,
                                     reinterpret_cast<sockaddr*>(&from), &len);
        Message m;
        if (n > 0 && Decode_Message(Byte_View(buf, static_cast<std::size_t>(n)), m).empty() &&
            m.service == Service_Who_Is) {
            ::sendto(responder, i_am.data(), i_am.size(), 0, reinterpret_cast<sockaddr*>(&from),
                     len);
        }
    });
    Client client;
    std::vector<Device_Info> found;
    const bool ok = !client.Open(0) && !client.Who_Is(targets, 500, found);
    answer.join();
    ::close(responder);
    return ok && found.size() == 1 && found[0].i_am.device_instance == 4711 ? Child_Found : 3;
}

} // namespace

TEST(BACnet_Reader, Who_Is_To_Every_Interface_Inside_A_Network_Namespace) {
    // Everything is sent inside a network namespace of our own, never on the
    // machine's interfaces.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(Discover_In_A_Namespace());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == Child_No_Namespace) {
        GTEST_SKIP() << "no network namespace may be created here";
    }
    // 1: not the one broadcast address of the pair, 2: port taken, 3: no answer.
    EXPECT_EQ(WEXITSTATUS(status), Child_Found);
}

TEST(BACnet_Reader, Who_Is_Finds_The_Device_At_The_Typed_Address) {
    BACnet_Test_Device device(4194302, {"--objects", Small_Device});
    ASSERT_TRUE(device.Ready()) << device.Error();
    Client client;
    ASSERT_FALSE(client.Open(0));
    std::vector<Device_Info> found;
    ASSERT_FALSE(client.Who_Is(Loopback(device.Port()), 500, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].i_am.device_instance, 4194302u);
    EXPECT_EQ(found[0].i_am.vendor, 999u);
    EXPECT_EQ(found[0].i_am.segmentation, 3u);
    EXPECT_EQ(found[0].address, Loopback(device.Port()));
    // A range that leaves the device out: the stack itself stays silent.
    ASSERT_FALSE(client.Who_Is(Loopback(device.Port()), 300, found, 1, 100));
    EXPECT_TRUE(found.empty());
}

TEST(BACnet_Reader, Failures_Are_Reported_Not_Hidden) {
    kt::Texts().Load_Default_Texts(); // the messages come from the text table
    // A device that never answers: every request is tried again, then given up.
    {
        BACnet_Test_Device device(1234, {"--objects", Small_Device, "--variant", "silent"});
        ASSERT_TRUE(device.Ready()) << device.Error();
        Client client;
        ASSERT_FALSE(client.Open(0));
        client.Set_Timeout_Ms(100);
        client.Set_Retries(2);
        Object_List_Result r;
        const Client_Error e = Read_Device_Objects(client, Loopback(device.Port()), 1234, r);
        EXPECT_EQ(e.failure, Failure::No_Answer);
        EXPECT_EQ(client.Requests_Sent(), 3);
        EXPECT_TRUE(r.objects.empty());
        // The message names the device, what was asked, where and how long.
        EXPECT_EQ(Failure_Text(e), "The device does not answer: " + device.Address() +
                                       " (device instance 1234; asked: object-list of device "
                                       "1234 at " +
                                       device.Address() + "; time-out 100 ms, 3 tries)");
    }
    BACnet_Test_Device device(1234, {"--objects", Small_Device});
    ASSERT_TRUE(device.Ready()) << device.Error();
    // The wrong device instance: the device answers with an Error.
    {
        Client client;
        ASSERT_FALSE(client.Open(0));
        Object_List_Result r;
        const Client_Error e = Read_Device_Objects(client, Loopback(device.Port()), 99, r);
        EXPECT_EQ(e.failure, Failure::Refused);
        EXPECT_EQ(e.error_code, 31u) << e.detail; // unknown object
        // The whole list and its count were both refused: the count's refusal ends it.
        EXPECT_EQ(client.Requests_Sent(), 2);
        EXPECT_EQ(e.device_instance, 99u);
        EXPECT_EQ(e.index, 0u);
    }
    // Cancelled from the progress callback (as the window's Cancel does from
    // another thread).
    {
        Client client;
        ASSERT_FALSE(client.Open(0));
        std::atomic<bool> cancel{false};
        client.Set_Cancel_Flag(&cancel);
        Object_List_Result r;
        const Client_Error e = Read_Device_Objects(client, Loopback(device.Port()), 1234, r,
                                                   [&](int, int) { cancel = true; });
        EXPECT_EQ(e.failure, Failure::Cancelled);
    }
    // A local port that is taken.
    {
        Client first;
        ASSERT_FALSE(first.Open(0));
        Client second;
        const Client_Error e = second.Open(first.Local_Port());
        EXPECT_EQ(e.failure, Failure::Port_In_Use);
        EXPECT_FALSE(second.Is_Open());
    }
}

TEST(BACnet_Reader, Addresses_And_Ports_Are_Checked) {
    struct Case {
        const char* text;
        bool ok;
        std::uint16_t port;
    };
    for (const Case c : {Case{"127.0.0.1", true, 47808}, Case{" 127.0.0.1 : 47809 ", true, 47809},
                         Case{"127.0.0.1:$BAC0", true, 47808}, Case{"127.0.0.1:0", false, 0},
                         Case{"127.0.0.1:65536", false, 0}, Case{"127.0.0", false, 0},
                         Case{"127.0.0.256", false, 0}, Case{"127. 0.0.1", false, 0},
                         Case{"", false, 0}, Case{"localhost", false, 0}}) {
        Endpoint e;
        EXPECT_EQ(Parse_Endpoint(c.text, e), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(e.port, c.port) << c.text;
        }
    }
    std::uint16_t port = 1;
    EXPECT_TRUE(Parse_Local_Port("0", port));
    EXPECT_EQ(port, 0);
    EXPECT_FALSE(Parse_Local_Port("-1", port));
    EXPECT_FALSE(Parse_Local_Port("65536", port));
}

/*
 * Tests the loop that repeats ICMP echoes until a device counts as found, and the system echo
 * client that sends real ones. The loop tests pair a scripted client with a Fake_Time: the loop
 * reads the clock and sleeps through its hooks, while the client adds the cost of its echoes to
 * the same variable, so a long check passes without real waiting. The system client tests use the
 * facilities of the machine, on the loopback address or with input that has to end in an error.
 */
#include "device_update/connection_check.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using kt::Check_Result;
using kt::Echo_Status;

// A device whose answers are scripted; silence costs the whole receive time-out
// on a clock that only the test advances.
class Scripted_Device : public kt::Echo_Client {
public:
    // The clock is kept by reference and Echo writes to it, so the Fake_Time must outlive the
    // device; each test declares it first.
    Scripted_Device(std::int64_t& clock, std::deque<Echo_Status> answers, Echo_Status then)
        : clock_(clock), answers_(std::move(answers)), then_(then) {}

    kt::Echo_Outcome Echo(const std::string& host, std::string_view data,
                          std::chrono::milliseconds timeout,
                          const std::function<void()>& idle) override {
        hosts.push_back(host);
        payloads.emplace_back(data);
        // Scripted answers are taken from the front, one per echo; once they run out, then_
        // answers for the rest of the check. With {R, N} and then_ R the device gives R, N, R, R
        // and so on.
        Echo_Status s = then_;
        if (!answers_.empty()) {
            s = answers_.front();
            answers_.pop_front();
        }
        if (idle) {
            idle();
        }
        // A reply or an error still costs 1 ms, so the clock moves on with every attempt.
        clock_ += s == Echo_Status::No_Reply ? timeout.count() : 1;
        return {s, s == Echo_Status::Error ? "socket refused" : ""};
    }

    std::vector<std::string> hosts;
    std::vector<std::string> payloads;

private:
    std::int64_t& clock_;
    std::deque<Echo_Status> answers_;
    Echo_Status then_;
};

struct Fake_Time {
    std::int64_t now = 5000;
    int events = 0;
    // The lambdas capture this, so the hooks are usable only while this Fake_Time exists.
    // Stop_Requested is left at its default.
    kt::Check_Hooks Hooks() {
        kt::Check_Hooks h;
        h.Now_Ms = [this] { return now; };
        h.Sleep_Ms = [this](int ms) { now += ms; };
        h.Process_Events = [this] { ++events; };
        return h;
    }
};

TEST(Connection_Check, LastAttemptDecides) {
    constexpr auto R = Echo_Status::Reply;
    constexpr auto N = Echo_Status::No_Reply;
    struct Case {
        const char* name;
        std::deque<Echo_Status> answers;
        Echo_Status then;
        Check_Result result;
        int min_attempts;
        int max_attempts;
    };
    // Two replies in total make the device found: "late" needs three silent attempts plus two
    // replies, 5 in all, and R, N, R ends at the third. One reply followed by silence is not
    // enough. The silent cases allow a range of attempts because the count follows from the time
    // limit, the echo time-out and the pauses between echoes.
    const Case cases[] = {
        {"answers", {}, R, Check_Result::Found, 2, 2},
        {"silent", {}, N, Check_Result::Not_Found, 24, 26},
        {"first only", {R}, N, Check_Result::Not_Found, 24, 26},
        {"late", {N, N, N}, R, Check_Result::Found, 5, 5},
        {"replies need not follow each other", {R, N}, R, Check_Result::Found, 3, 3},
    };
    for (const Case& c : cases) {
        Fake_Time t;
        Scripted_Device device(t.now, c.answers, c.then);
        const std::int64_t start = t.now;
        const kt::Check_Outcome out =
            kt::Run_Connection_Check(device, "10.0.0.7", nullptr, t.Hooks());
        EXPECT_EQ(out.Result, c.result) << c.name;
        EXPECT_GE(out.Attempts, c.min_attempts) << c.name;
        EXPECT_LE(out.Attempts, c.max_attempts) << c.name;
        EXPECT_GT(t.events, out.Attempts) << c.name; // events handled while waiting
        if (c.result == Check_Result::Not_Found) {
            EXPECT_GT(t.now - start, kt::Check_Limit_Ms) << c.name;
        }
    }
}

// The reply before the error does not rescue the result: the second attempt fails, and the check
// ends there with the client's error text.
TEST(Connection_Check, ErrorEndsTheCheckAtOnce) {
    Fake_Time t;
    Scripted_Device device(t.now, {Echo_Status::Reply}, Echo_Status::Error);
    const kt::Check_Outcome out = kt::Run_Connection_Check(device, "10.0.0.7", nullptr, t.Hooks());
    EXPECT_EQ(out.Result, Check_Result::Error);
    EXPECT_EQ(out.Attempts, 2);
    EXPECT_EQ(out.Error, "socket refused");
}

TEST(Connection_Check, EachAttemptCarriesTheCurrentText) {
    Fake_Time t;
    Scripted_Device device(t.now, {}, Echo_Status::Reply);
    int n = 0;
    // The callback gives a new text at each call, so the payloads ending in 7 and 8 show one call
    // per attempt, while the host stays as passed in.
    kt::Run_Connection_Check(
        device, "10.0.0.7", [&] { return "10.0.0." + std::to_string(7 + n++); }, t.Hooks());
    EXPECT_EQ(device.hosts, (std::vector<std::string>{"10.0.0.7", "10.0.0.7"}));
    EXPECT_EQ(device.payloads, (std::vector<std::string>{"10.0.0.7", "10.0.0.8"}));
}

TEST(Connection_Check, StopsWhenAskedTo) {
    Fake_Time t;
    Scripted_Device device(t.now, {}, Echo_Status::No_Reply);
    kt::Check_Hooks hooks = t.Hooks();
    int asked = 0;
    // The third question is answered with yes and three attempts are expected, so the loop has to
    // ask once per attempt, after that attempt has been counted.
    hooks.Stop_Requested = [&] { return ++asked == 3; };
    const kt::Check_Outcome out = kt::Run_Connection_Check(device, "10.0.0.7", nullptr, hooks);
    EXPECT_EQ(out.Result, Check_Result::Not_Found);
    EXPECT_EQ(out.Attempts, 3);
}

// The real echo client, only ever against the loopback address.
TEST(System_Echo_Client, LoopbackAnswersThroughEveryAvailableMethod) {
    int tried = 0;
    for (const unsigned method : {kt::Echo_Datagram, kt::Echo_Raw, kt::Echo_Ping_Utility}) {
        kt::System_Echo_Client client(method);
        int idles = 0;
        const kt::Echo_Outcome out =
            client.Echo("127.0.0.1", "127.0.0.1", kt::Echo_Timeout, [&] { ++idles; });
        // Last_Method() is 0 when no method could be used. An error with a method set is not
        // skipped and fails the expectations below.
        if (out.Status == Echo_Status::Error && client.Last_Method() == 0) {
            continue; // this method is not open to this user here
        }
        ++tried;
        EXPECT_EQ(out.Status, Echo_Status::Reply) << method << ": " << out.Error;
        EXPECT_EQ(client.Last_Method(), method);
    }
    EXPECT_GT(tried, 0) << "no ICMP echo method is available";

    // Without an argument the client chooses the method itself; this run uses the real clock and
    // still needs two replies.
    kt::System_Echo_Client client;
    const kt::Check_Outcome out = kt::Run_Connection_Check(
        client, "127.0.0.1", [] { return std::string("127.0.0.1"); }, kt::Default_Check_Hooks());
    EXPECT_EQ(out.Result, Check_Result::Found) << out.Error;
    EXPECT_EQ(out.Attempts, 2);
}

TEST(System_Echo_Client, OnlyLiteralAddressesAreUsed) {
    kt::System_Echo_Client client;
    // Each host is close to an address or could be read as something else, such as a name to
    // resolve or an option for the ping utility. Last_Method() staying 0 shows that the refusal
    // comes before any method is used.
    for (const char* host : {"localhost", "127.0.0", "127.0.0.1 ", " 127.0.0.1", "127.0.0.1.5",
                             "0x7f.0.0.1", "127.0.0.1;reboot", "-c 5", ""}) {
        const kt::Echo_Outcome out = client.Echo(host, host, kt::Echo_Timeout, nullptr);
        EXPECT_EQ(out.Status, Echo_Status::Error) << host;
        EXPECT_EQ(client.Last_Method(), 0u) << host;
    }
    EXPECT_TRUE(kt::Parse_IPv4_Literal("127.0.0.1").has_value());
    EXPECT_FALSE(kt::Parse_IPv4_Literal("127.1").has_value());
    // The explicit length keeps the zero bytes in the string: 11 address characters, 2 zeros and 7
    // more make 20. A parser that stopped at the first zero would accept it.
    EXPECT_FALSE(kt::Parse_IPv4_Literal(std::string("192.168.0.1\0\0.257808", 20)).has_value());
}

TEST(System_Echo_Client, NoFacilityIsAnError) {
    // Only the ping utility is allowed and its one path does not exist, so the outcome must be an
    // error with a text, not a missing reply.
    kt::System_Echo_Client client(kt::Echo_Ping_Utility, {"/nonexistent/ping"});
    const kt::Echo_Outcome out = client.Echo("127.0.0.1", "x", kt::Echo_Timeout, nullptr);
    EXPECT_EQ(out.Status, Echo_Status::Error);
    EXPECT_FALSE(out.Error.empty());
}

} // namespace

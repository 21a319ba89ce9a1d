/*
 * Tests the check for a newer program version from text parsing up to the full HTTP exchange. The
 * first tests cover version numbers, addresses and the environment override without a connection.
 * The Check_Version_Server tests set a canned response on a loopback server, run Check_Version
 * against its base address with short time limits, and look at the result or the recorded
 * requests. In the failure cases the expected result is simply that no newer version is reported.
 */
#include "options/version_check.h"

#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace kt {
namespace {

using test::Canned_Response;
using test::Loopback_Http_Server;

// This is the exact target the client asks for; the server compares whole targets, so a difference
// here would bring its 404 response.
const char* const Query = "/home/download/GetversionSW.asp?nomesw=KT30418";

TEST(Conv_Version, ReadsTheDigitsOfTheVersionText) {
    struct Case {
        const char* Text;
        int Expected;
    };
    // The table joins the digit before the point with the three after it, whatever character the
    // point is: 1,999 gives 1999, and -.123 gives -123. A fourth decimal is dropped, as 1.2041
    // gives 1204. With too few decimals or a second digit before the point, as in 1.2 and 12.04,
    // the result is -1.
    const Case cases[] = {
        {"VER. 1.204", 1204},
        {"1.203", 1203},
        {"VER. 1.2041", 1204},
        {"VER. 12.04", -1},
        {"VER. 1.2", -1},
        {"", -1},
        {"VER.   1.300  ", 1300},
        {"x 1,999", 1999},
        {"VER. 1.2a4", -1},
        {"VER. 1\xC2\xB7"
         "203",
         1203}, // a two-byte point is one character
        {"VER. -.123", -123},
        {"VER. 1.2 4", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Conv_Version(c.Text), c.Expected) << "'" << c.Text << "'";
}

TEST(Is_Newer_Version, ComparesWithTheProgramVersion) {
    struct Case {
        const char* Answer;
        bool Newer;
    };
    // The boundary lies between 1.203, not newer, and 1.204, newer.
    const Case cases[] = {
        {"VER. 1.204", true},  {"ver. 1.300", true},  {"  VER. 2.000\r\n", true},
        {"VER. 1.203", false}, {"VER. 1.100", false}, {"ver. 0.000", false},
        {"", false},           {"VER. 12.04", false}, {"<html>error</html>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Is_Newer_Version(c.Answer), c.Newer) << "'" << c.Answer << "'";
}

TEST(Web_Addresses, AreBuiltFromTheBase) {
    EXPECT_EQ(Version_Query_Url("http://h", "KT30418"),
              "http://h/home/download/GetversionSW.asp?nomesw=KT30418");
    EXPECT_EQ(Download_Page_Url("http://h"), "http://h/Home/download/download.asp#DV30418");
    EXPECT_EQ(Home_Page_Url("http://h:8080", "KT30418"),
              "http://h:8080/HOME/default.asp?frompg=KT30418");
    EXPECT_EQ(Site_Address_Text("https://www.example.org/x"), "www.example.org");
    // The text goes into HTML, so its angle brackets and ampersand must come out as entities.
    EXPECT_EQ(Announcement_Link("New <Version> & more", "http://h"),
              "<a href=\"http://h/Home/download/download.asp#DV30418\">"
              "New &lt;Version&gt; &amp; more</a>");
}

TEST(Site_Base_Url, EnvironmentOverridesTheDefault) {
    const char* old = std::getenv(Site_Url_Env_Var);
    // The value is copied because setenv may invalidate the pointer from getenv; it is put back at
    // the end since the environment is shared by all tests of the process.
    const std::string kept = old ? old : "";
    ::setenv(Site_Url_Env_Var, "http://127.0.0.1:9/", 1);
    EXPECT_EQ(Site_Base_Url(), "http://127.0.0.1:9");
    ::setenv(Site_Url_Env_Var, "   ", 1);
    EXPECT_EQ(Site_Base_Url(), Default_Site_Url);
    if (old)
        ::setenv(Site_Url_Env_Var, kept.c_str(), 1);
    else
        ::unsetenv(Site_Url_Env_Var);
}

class Check_Version_Server : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a server.
    void SetUp() override { ASSERT_TRUE(server_.Ok()); }
    Http_Get_Options Quick() const {
        Http_Get_Options o;
        o.Connect_Timeout_Ms = 1000;
        o.Total_Timeout_Ms = 1500;
        return o;
    }
    // The framework makes a new fixture object per test, so the request counts below start at 0.
    Loopback_Http_Server server_;
};

TEST_F(Check_Version_Server, AnswersDecideTheResult) {
    struct Case {
        const char* Name;
        Canned_Response Response;
        bool Newer;
    };
    const Case cases[] = {
        {"newer", {200, "OK", "text/html", "VER. 1.204", {}, false}, true},
        {"lower case newer", {200, "OK", "text/html", "ver. 1.300", {}, false}, true},
        {"same version", {200, "OK", "text/html", "VER. 1.203", {}, false}, false},
        {"unknown program", {200, "OK", "text/html", "VER. 0.000", {}, false}, false},
        {"empty body", {200, "OK", "text/html", "", {}, false}, false},
        {"html error page",
         {500,
          "Internal Server Error",
          "text/html",
          "<html><body><h1>500 Internal Server Error</h1></body></html>",
          {},
          false},
         false},
        // The status decides, not a body that happens to look like an answer.
        {"error status with a version body",
         {500, "Internal Server Error", "text/plain", "VER. 1.999", {}, false},
         false},
        {"redirect",
         {302, "Found", "text/html", "VER. 1.999", {"Location: /elsewhere"}, false},
         false},
    };
    // A followed redirect would find a newer version here, turning the expected false into true
    // and adding a request.
    server_.Set("/elsewhere", {200, "OK", "text/html", "VER. 1.999", {}, false});
    for (const auto& c : cases) {
        server_.Set(Query, c.Response);
        EXPECT_EQ(Check_Version(server_.Base_Url(), Quick()), c.Newer) << c.Name;
    }
    // One request per check: the redirect was not followed.
    EXPECT_EQ(server_.Requests().size(), std::size(cases));
}

TEST_F(Check_Version_Server, SendsOneHttp10GetWithTheFixedHeaders) {
    server_.Set(Query, {200, "OK", "text/html", "VER. 1.204", {}, false});
    ASSERT_TRUE(Check_Version(server_.Base_Url(), Quick()));
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& r = requests[0];
    EXPECT_EQ(r.rfind(std::string("GET ") + Query + " HTTP/1.0\r\n", 0), 0u) << r;
    // The line breaks around the header make the search match a whole line.
    EXPECT_NE(r.find("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;"
                     "q=0.8\r\n"),
              std::string::npos)
        << r;
    EXPECT_EQ(r.find("Cookie:"), std::string::npos) << r;
}

TEST_F(Check_Version_Server, ASilentServerEndsWithinTheTimeOut) {
    server_.Set(Query, {200, "OK", "text/html", "", {}, true});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Check_Version(server_.Base_Url(), Quick()));
    // A generous bound: the point is that the window never waits for long.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(Check_Version_Server, AnOversizedAnswerIsAFailure) {
    // The body is 100010 bytes long and starts with a newer version, so only its size can make the
    // result false.
    server_.Set(Query,
                {200, "OK", "text/plain", "VER. 1.999" + std::string(100000, ' '), {}, false});
    EXPECT_FALSE(Check_Version(server_.Base_Url(), Quick()));
}

TEST(Check_Version, AClosedPortMeansNoNewerVersion) {
    const std::string base = "http://127.0.0.1:" + std::to_string(test::Closed_Loopback_Port());
    Http_Get_Options o;
    o.Connect_Timeout_Ms = 1000;
    o.Total_Timeout_Ms = 1500;
    EXPECT_FALSE(Check_Version(base, o));
    // Check_Version reports a failure just like an old version; the empty optional shows that the
    // request itself failed.
    EXPECT_FALSE(Http_Get_Text(base + "/", o).has_value());
}

TEST(Check_Version, OnlyHttpAndHttpsAreAsked) {
    // The named file exists on many Linux systems, so the refusal has to come from the scheme.
    EXPECT_FALSE(Http_Get_Text("file:///etc/hostname").has_value());
}

} // namespace
} // namespace kt

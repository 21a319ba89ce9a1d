/*
 * Asks a web site for a version text and decides whether it names a newer version than the running
 * one. Check_Version builds the query address, Http_Get_Text fetches the body through libcurl, and
 * Is_Newer_Version compares the two texts as integers made by Conv_Version. The library is loaded
 * on the first request and then shared through one table of function pointers. A failure on the
 * way, from loading to conversion, ends as false. The address helpers take the same base address
 * as the query.
 */
#include "version_check.h"

#include "common/convert.h"
#include "common/delimited.h"
#include "common/text.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace kt {

namespace {

std::string Strip_Final_Slashes(std::string s) {
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

/// Splits UTF-8 text into its characters (a malformed byte is one character).
std::vector<std::string_view> Utf8_Chars(std::string_view s) {
    // The views point into the caller's text and are valid only as long as it is.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = 1;
        if (b >= 0xF0 && b <= 0xF4)
            len = 4;
        else if (b >= 0xE0)
            len = 3;
        else if (b >= 0xC2 && b <= 0xDF)
            len = 2;
        // A lead byte gets its full length only when its continuation bytes follow. In a cut-off
        // or broken sequence the lead byte stands alone, so the loop still moves on and no byte is
        // lost.
        if (len > 1) {
            if (i + len > s.size())
                len = 1;
            else
                for (std::size_t k = 1; k < len; ++k)
                    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                        len = 1;
                        break;
                    }
        }
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

// Collects the body over several write callbacks. Limit must be set before the transfer: at its
// default of 0, a chunk with data in it is refused.
struct Body_Sink {
    std::string Data;
    std::size_t Limit = 0;
    bool Too_Long = false;
};

std::size_t Write_Body(char* ptr, std::size_t size, std::size_t nmemb, void* user) {
    auto* sink = static_cast<Body_Sink*>(user);
    const std::size_t n = size * nmemb;
    // Tested before appending, so Data does not grow past Limit: with a limit of 65536 and 60000
    // bytes stored, a chunk of 6000 is refused whole.
    if (sink->Data.size() + n > sink->Limit) {
        sink->Too_Long = true;
        return 0; // ends the transfer with an error
    }
    sink->Data.append(ptr, n);
    return n;
}

/// The HTTP library is loaded the first time a question is asked, not at the
/// program's start: linked in, it and its own libraries (TLS, Kerberos, LDAP, ...)
/// would be loaded and bound before the first window is shown, for a check that
/// runs a minute later if at all.
struct Curl_Library {
    // decltype takes the signatures from the curl header without using the functions, so these
    // entries create no link-time need for the library.
    decltype(&curl_global_init) Global_Init = nullptr;
    decltype(&curl_easy_init) Easy_Init = nullptr;
    decltype(&curl_easy_setopt) Easy_Setopt = nullptr;
    decltype(&curl_easy_perform) Easy_Perform = nullptr;
    decltype(&curl_easy_getinfo) Easy_Getinfo = nullptr;
    decltype(&curl_easy_cleanup) Easy_Cleanup = nullptr;
    decltype(&curl_slist_append) Slist_Append = nullptr;
    decltype(&curl_slist_free_all) Slist_Free_All = nullptr;
};

// F is deduced from the table entry, so the untyped pointer from dlsym gets the signature declared
// there. The result is false when the symbol is not found.
template <typename F> bool Bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

/// The loaded and initialised library, or nullptr when it is not installed
/// (then no question can be asked, as without a connection).
const Curl_Library* Curl() {
    // The initialiser of a local static runs once, even when several threads arrive together, and
    // its result is kept: after a failed load, later calls return nullptr without trying again.
    static const Curl_Library* const loaded = []() -> const Curl_Library* {
        // RTLD_NOW resolves the library's function symbols here, so an unresolved one fails the
        // load instead of surfacing during a transfer.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        // Static because the returned pointer refers to it after the lambda has ended.
        static Curl_Library c;
        const bool all = Bind(library, "curl_global_init", c.Global_Init) &&
                         Bind(library, "curl_easy_init", c.Easy_Init) &&
                         Bind(library, "curl_easy_setopt", c.Easy_Setopt) &&
                         Bind(library, "curl_easy_perform", c.Easy_Perform) &&
                         Bind(library, "curl_easy_getinfo", c.Easy_Getinfo) &&
                         Bind(library, "curl_easy_cleanup", c.Easy_Cleanup) &&
                         Bind(library, "curl_slist_append", c.Slist_Append) &&
                         Bind(library, "curl_slist_free_all", c.Slist_Free_All);
        // The table is handed out only when complete, so callers need not test single entries.
        // Global initialisation comes before the first easy handle.
        if (!all || c.Global_Init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &c;
    }();
    return loaded;
}

} // namespace

std::string Site_Base_Url() {
    if (const char* env = std::getenv(Site_Url_Env_Var)) {
        std::string v = Trim(env);
        if (!v.empty())
            return Strip_Final_Slashes(v);
    }
    return Default_Site_Url;
}

std::string Version_Query_Url(std::string_view base, std::string_view sw_code) {
    return std::string(base) + "/home/download/GetversionSW.asp?nomesw=" + std::string(sw_code);
}

std::string Download_Page_Url(std::string_view base) {
    return std::string(base) + "/Home/download/download.asp#" + Device_Code;
}

std::string Home_Page_Url(std::string_view base, std::string_view sw_code) {
    return std::string(base) + "/HOME/default.asp?frompg=" + std::string(sw_code);
}

std::string Site_Address_Text(std::string_view base) {
    std::string_view s = base;
    // The scheme goes first, because its own slashes would otherwise end the host too early. A
    // port stays in the result.
    if (auto p = s.find("://"); p != std::string_view::npos)
        s.remove_prefix(p + 3);
    if (auto p = s.find_first_of("/?#"); p != std::string_view::npos)
        s = s.substr(0, p);
    return std::string(s);
}

std::string Announcement_Link(std::string_view text, std::string_view base) {
    return "<a href=\"" + Html_Escape(Download_Page_Url(base)) + "\">" + Html_Escape(text) + "</a>";
}

int Conv_Version(std::string_view text) {
    std::string_view s = text;
    if (auto p = s.find(' '); p != std::string_view::npos)
        s.remove_prefix(p + 1);
    const std::string trimmed = Trim(s);
    // Split by characters, not bytes, so that positions stay right when the text holds multi-byte
    // characters.
    const auto chars = Utf8_Chars(trimmed);
    if (chars.size() < 5)
        return -1;
    std::string digits;
    // Index 1, the place of the point, is skipped: "1.203" gives "1", "2", "0", "3", hence 1203.
    digits.append(chars[0]).append(chars[2]).append(chars[3]).append(chars[4]);
    return Str_To_Int_Def(digits, -1);
}

bool Is_Newer_Version(std::string_view answer, std::string_view current) {
    const std::string a = Upper_Ascii(Trim(answer));
    if (a.empty() || a == "VER. 0.000")
        return false;
    const int cur = Conv_Version(current);
    const int offered = Conv_Version(Trim(answer));
    // -1 marks a text that could not be converted. Without the first test, an unreadable current
    // version would count as older than a readable answer. Equal versions give false.
    return cur != -1 && offered != -1 && cur < offered;
}

std::optional<std::string> Http_Get_Text(const std::string& url, const Http_Get_Options& options) {
    const Curl_Library* lib = Curl();
    if (!lib)
        return std::nullopt;
    CURL* curl = lib->Easy_Init();
    if (!curl)
        return std::nullopt;

    Body_Sink sink;
    sink.Limit = options.Max_Body_Bytes;
    // curl keeps the pointer to this list, not a copy, so it must live until the transfer is over.
    curl_slist* headers = lib->Slist_Append(
        nullptr, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");

    // curl_easy_setopt is variadic and converts nothing, so numeric options must be passed as
    // long; hence the 1L and the cast. NOSIGNAL keeps curl from using signals for timeouts, which
    // matters in a threaded program, and NOPROXY "*" also overrides proxies set in the
    // environment.
    const auto set = lib->Easy_Setopt;
    set(curl, CURLOPT_URL, url.c_str());
    set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_HTTPGET, 1L);
    set(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    set(curl, CURLOPT_FOLLOWLOCATION, 0L);
    set(curl, CURLOPT_HTTPHEADER, headers);
    set(curl, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    set(curl, CURLOPT_CONNECTTIMEOUT_MS, options.Connect_Timeout_Ms);
    set(curl, CURLOPT_TIMEOUT_MS, options.Total_Timeout_Ms);
    set(curl, CURLOPT_NOSIGNAL, 1L);
    set(curl, CURLOPT_NOPROXY, "*");
    set(curl, CURLOPT_WRITEFUNCTION, &Write_Body);
    set(curl, CURLOPT_WRITEDATA, &sink);

    const CURLcode rc = lib->Easy_Perform(curl);
    // Stays 0 when no response arrived, which the range test below rejects.
    long status = 0;
    lib->Easy_Getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Header list and handle are released before the result is judged, so both outcomes free them.
    lib->Slist_Free_All(headers);
    lib->Easy_Cleanup(curl);

    // Redirects are not followed, so a 3xx status arrives here and counts as a failure.
    if (rc != CURLE_OK || sink.Too_Long || status < 200 || status > 299)
        return std::nullopt;
    return std::move(sink.Data);
}

bool Check_Version(std::string_view base, const Http_Get_Options& options) {
    const auto answer = Http_Get_Text(Version_Query_Url(base, Version_Check_Code), options);
    return answer && Is_Newer_Version(*answer);
}

bool Check_Version() {
    return Check_Version(Site_Base_Url());
}

} // namespace kt

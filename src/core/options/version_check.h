#pragma once
// The question to the maker's web site whether a newer version of this program
// exists, and the addresses of the maker's pages.

#include <optional>
#include <string>
#include <string_view>

namespace kt {

/// Version of this program, in the d.ddd form the web site answers with.
inline constexpr const char* Program_Version = "1.203";
/// Code of the user manual shown in the About window.
inline constexpr const char* Manual_Code = "UM30418";
/// Code of the device on the maker's download page.
inline constexpr const char* Device_Code = "DV30418";
/// Software code sent with the version question.
inline constexpr const char* Version_Check_Code = "KT30418";

/// Base address of the maker's web site (scheme and host, no final "/").
inline constexpr const char* Default_Site_Url = "http://www.trelvan.example";
/// Overrides the base address of the maker's web site (tests, installs).
inline constexpr const char* Site_Url_Env_Var = "KT30418_UPDATE_URL";

/// The base address in force: KT30418_UPDATE_URL when set and not blank, else the
/// default; final "/" removed.
std::string Site_Base_Url();

/// base + "/home/download/GetversionSW.asp?nomesw=" + sw_code.
std::string Version_Query_Url(std::string_view base, std::string_view sw_code);
/// base + "/Home/download/download.asp#DV30418".
std::string Download_Page_Url(std::string_view base);
/// base + "/HOME/default.asp?frompg=" + sw_code.
std::string Home_Page_Url(std::string_view base, std::string_view sw_code);
/// The web address shown to the user: the host part of the base address.
std::string Site_Address_Text(std::string_view base);

/// The announcement link of a newer version: an "a" element whose target is the
/// download page and whose content is `text` (escaped).
std::string Announcement_Link(std::string_view text, std::string_view base);

/// A version text as an integer: the part after the first blank (the whole text
/// when there is none), trimmed; its 1st, 3rd, 4th and 5th characters converted
/// with the lenient integer conversion. -1 when shorter than five characters or
/// not convertible. "VER. 1.204" gives 1204.
int Conv_Version(std::string_view text);

/// True when the web site's answer names a version newer than `current`.
bool Is_Newer_Version(std::string_view answer, std::string_view current = Program_Version);

struct Http_Get_Options {
    long Connect_Timeout_Ms = 3000;
    long Total_Timeout_Ms = 6000;
    /// Longest body accepted; a longer answer counts as a failure.
    std::size_t Max_Body_Bytes = 64 * 1024;
};

/// One GET of `url` with the settings of the version question: HTTP/1.0, no
/// cookies, no redirects, the fixed Accept header and user agent, http or https
/// only. The body when the status is 2xx; empty optional on any failure.
std::optional<std::string> Http_Get_Text(const std::string& url,
                                         const Http_Get_Options& options = {});

/// Asks the web site at `base` for the latest version of this program. True
/// when it names a newer one; every failure means "no newer version".
bool Check_Version(std::string_view base, const Http_Get_Options& options = {});

/// Check_Version on Site_Base_Url().
bool Check_Version();

} // namespace kt

#pragma once
// Small helpers shared by the core and CLI tests.

#include <filesystem>
#include <string>

namespace kt::test {

/// True in a build with AddressSanitizer, which aborts where an allocation fails
/// and cannot run under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool Address_Sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool Address_Sanitizer = true;
#else
inline constexpr bool Address_Sanitizer = false;
#endif
#else
inline constexpr bool Address_Sanitizer = false;
#endif

/// A fresh folder under the system's temporary folder, removed with the object.
class Temp_Dir {
public:
    Temp_Dir();
    ~Temp_Dir();
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string Read_File(const std::filesystem::path& path);
void Write_File(const std::filesystem::path& path, const std::string& bytes);

/// Our own fixtures (tests/fixtures).
std::filesystem::path Fixture(const std::string& relative);
/// Third-party sample files beside the repository; empty path when absent.
std::filesystem::path Shared_Fixture(const std::string& relative);

} // namespace kt::test

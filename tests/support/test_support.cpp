/*
 * Gives tests self-removing scratch folders, whole-file binary reads and writes, and sample-file
 * paths under two roots that macros supply.
 */
#include "test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace kt::test {

Temp_Dir::Temp_Dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kt30418-test-XXXXXX").string();
    // Fills in the six X's in place, so `pattern` holds the real folder name only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

Temp_Dir::~Temp_Dir() {
    std::error_code ec;
    // Without write permission on the folder its entries could not be deleted; `ec` keeps a
    // failure from throwing out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string Read_File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that could not be opened adds nothing, so the result is empty.
    s << in.rdbuf();
    return s.str();
}

void Write_File(const std::filesystem::path& path, const std::string& bytes) {
    // Opening a stream creates the file but not its folders.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::filesystem::path Fixture(const std::string& relative) {
    // An absolute `relative` would replace the root.
    return std::filesystem::path(KT_TEST_FIXTURES) / relative;
}

std::filesystem::path Shared_Fixture(const std::string& relative) {
    std::filesystem::path p = std::filesystem::path(KT_SHARED_FIXTURES) / relative;
    return std::filesystem::exists(p) ? p : std::filesystem::path();
}

} // namespace kt::test

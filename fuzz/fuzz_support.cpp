/*
 * Gives the harnesses a scratch folder, whole-file writing, input splitting and property checks.
 * The first call of Work_Dir creates the folder and loads the default texts, so a harness that
 * asks for its path has both ready before it calls a reader. A work file that cannot be written
 * and a broken property both end in abort, which the fuzzer reports as a crash on the current
 * input.
 */
#include "fuzz_support.h"

#include "texts/text_table.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kt::fuzz {

namespace {

std::filesystem::path Make_Work_Dir() {
    // mkdtemp replaces the six X in place, so the pattern must be a writable string; afterwards it
    // holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kt-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

void Remove_Work_Dir() {
    std::error_code ec;
    std::filesystem::remove_all(Work_Dir(), ec);
}

} // namespace

const std::filesystem::path& Work_Dir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = Make_Work_Dir();
        std::atexit(Remove_Work_Dir);
        // The built-in texts, as every front end loads them at start.
        Texts().Load_Default_Texts();
        return d;
    }();
    return dir;
}

void Put_File(const std::filesystem::path& path, std::string_view data) {
    // O_TRUNC drops the previous input's content, so a shorter file keeps no old tail.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Require(fd >= 0, "cannot create a work file");
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. Empty data
    // skips it and leaves an empty file.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        Require(n > 0, "cannot write a work file");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::pair<std::string_view, std::string_view> Split_Two(std::string_view input) {
    const std::size_t at = input.find(File_Separator);
    if (at == std::string_view::npos) {
        return {input, {}};
    }
    // Only the first separator splits; later ones stay in the second part. With one octet before
    // the 12-octet separator, the second part starts at 13. Both parts are views into the input
    // and last only as long as it does.
    return {input.substr(0, at), input.substr(at + File_Separator.size())};
}

void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace kt::fuzz

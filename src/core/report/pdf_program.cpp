/*
 * Turns the report's HTML into a PDF by running a separate renderer program. The HTML goes to a
 * temporary file, the renderer is looked up and started with the input path, the output path and
 * the foot line, and its exit code decides the result. Once the guard object for the temporary
 * file exists, each return removes that file.
 */
#include "report/pdf_program.h"

#include <cstdlib>
#include <unistd.h>

#include "common/atomic_file.h"
#include "device_update/launch.h"

namespace kt {

namespace {

// Linux keeps a link to the running executable at this path; the result is empty when the link
// cannot be read.
std::filesystem::path Exe_Dir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

/// A temporary file that is removed when it goes out of scope.
struct Temp_File {
    // A failed removal is ignored through the error code, as a destructor must not throw.
    std::filesystem::path path;
    ~Temp_File() {
        if (!path.empty()) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    }
};

} // namespace

std::filesystem::path Pdf_Program_Path() {
    if (const char* env = std::getenv(Pdf_Program_Env_Var); env != nullptr && *env != '\0') {
        return env;
    }
    const std::filesystem::path dir = Exe_Dir();
    const std::filesystem::path beside = dir / Pdf_Program_Name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec)) {
        return beside;
    }
    const std::filesystem::path installed = dir / ".." / "libexec" / "kt30418" / Pdf_Program_Name;
    if (std::filesystem::is_regular_file(installed, ec)) {
        // Resolves the dots in the text alone: /opt/bin/../libexec becomes /opt/libexec.
        return installed.lexically_normal();
    }
    return beside;
}

bool Render_Pdf_With_Program(const std::string& html, const std::filesystem::path& pdf,
                             const std::string& page_text, std::string& error) {
    std::error_code ec;
    std::filesystem::path tmp_dir = std::filesystem::temp_directory_path(ec);
    if (ec) {
        tmp_dir = "/tmp";
    }
    std::string pattern = (tmp_dir / "kt30418-report-XXXXXX.html").string();
    // mkstemps replaces the XXXXXX inside pattern itself; 5 is the length of the suffix .html.
    const int fd = mkstemps(pattern.data(), 5);
    if (fd < 0) {
        error = "a temporary file cannot be created in \"" + tmp_dir.string() + "\"";
        return false;
    }
    // The call has created the file and so reserved its name; the content is written by path
    // below.
    close(fd);
    Temp_File tmp{pattern};
    if (!Write_File_Atomic(tmp.path, html, &error)) {
        return false;
    }
    const std::filesystem::path program = Pdf_Program_Path();
    Wait_Options options;
    options.Limit = std::chrono::milliseconds(120000);
    options.Capture_Error_Output = true;
    const Launch_Result r = Start_Program_Argv(
        program, {program.string(), tmp.path.string(), pdf.string(), page_text}, false, options);
    if (!r.Started) {
        error = "the PDF renderer \"" + program.string() + "\" cannot be started: " + r.Error;
        return false;
    }
    if (!r.Ended || r.Exit_Code != 0) {
        error = "the PDF renderer failed";
        // The renderer's own error text takes precedence over the remark about the time limit.
        if (!r.Error_Output.empty()) {
            std::string out = r.Error_Output;
            while (!out.empty() && out.back() == '\n') {
                out.pop_back();
            }
            error += ": " + out;
        } else if (!r.Ended) {
            error += " (no answer within 120 seconds)";
        }
        return false;
    }
    return true;
}

} // namespace kt

#pragma once
// PDF output of the report. The report is HTML built here; turning it into PDF
// needs a layout engine, which lives in a small program of its own
// (kt30418-report-pdf, built on Qt) so that the command-line tool itself stays
// free of Qt. The desktop program links the same renderer directly.

#include <filesystem>
#include <string>

namespace kt {

inline constexpr const char* Pdf_Program_Name = "kt30418-report-pdf";
/// Names the renderer explicitly (tests, unusual installs).
inline constexpr const char* Pdf_Program_Env_Var = "KT30418_REPORT_PDF";

/// The renderer: the program the environment variable names; else the one beside
/// the running program; else the installed helper <exe_dir>/../libexec/kt30418/.
/// The path beside the running program when none exists, so that the launch
/// reports the missing file.
std::filesystem::path Pdf_Program_Path();

/// Writes `html` to a temporary file, runs the renderer on it to write `pdf`
/// (replaced atomically by the renderer) and removes the temporary file.
/// `page_text` is the foot line of each page ("%1" the page, "%2" the pages).
/// False and a message when the renderer cannot be started or fails.
bool Render_Pdf_With_Program(const std::string& html, const std::filesystem::path& pdf,
                             const std::string& page_text, std::string& error);

} // namespace kt

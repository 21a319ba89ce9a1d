#pragma once
// Renders the report's HTML into an A4 PDF: landscape pages with margins, page
// numbers at the foot of each page, tables split across pages with their head
// rows (caption and column headers) repeated, and every inline SVG picture drawn
// as a picture of the page width at most.
//
// Needs a QGuiApplication (the offscreen platform is enough).

#include <filesystem>
#include <string>

namespace kt::report_pdf {

/// The PDF bytes of the report.
std::string Render_Pdf(const std::string& html, const std::string& page_text);

/// Renders and writes the file atomically; false and a message when it cannot.
/// `page_text` is the foot line of each page, "%1" the page and "%2" the number of
/// pages.
bool Write_Pdf(const std::string& html, const std::filesystem::path& file,
               const std::string& page_text, std::string& error);

} // namespace kt::report_pdf

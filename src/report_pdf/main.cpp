// kt30418-report-pdf IN.html OUT.pdf [PAGE_TEXT]: renders a report written as
// HTML by the configurator into an A4 PDF. Started by kt30418-cli for PDF
// output; needs no display (the offscreen platform is used unless another one is
// asked for). PAGE_TEXT is the foot line of each page ("%1" the page, "%2" the
// pages), "Page %1 of %2" when not given.

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "common/read_file.h"
#include "render_pdf.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kt30418-report-pdf IN.html OUT.pdf [PAGE_TEXT]\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
    std::string error;
    const auto html = kt::Read_File_Bytes(argv[1], kt::Read_Kind::Data, &error);
    if (!html) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const std::string page = argc == 4 ? argv[3] : "Page %1 of %2";
    if (!kt::report_pdf::Write_Pdf(*html, argv[2], page, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

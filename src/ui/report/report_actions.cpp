/*
 * Carries out two exports, the report and the points list, along the same path: ask for a file,
 * build the text in memory, write it, then tell the result. An empty string is returned both after
 * a cancel and after a failure, but only a failure shows a message.
 */
#include "report_actions.h"

#include <QFileDialog>
#include <QFileInfo>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "render_pdf.h"
#include "report/points_list.h"
#include "report/report.h"
#include "report/report_texts.h"
#include "texts/text_table.h"

namespace kt::ui {

namespace {

// Turns a menu text such as "Print Report..." into the dialog caption "Print Report".
QString Strip_Dots(QString caption) {
    while (caption.endsWith(QLatin1Char('.'))) {
        caption.chop(1);
    }
    return caption;
}

// Without a2, a %2 in the text is replaced by nothing.
QString With_Args(int text, const QString& a1, const QString& a2 = {}) {
    QString t = Txt_Q(text);
    t.replace(QStringLiteral("%1"), a1);
    t.replace(QStringLiteral("%2"), a2);
    return t;
}

// A folder /x/Office with "_report.pdf" gives /x/Office/Office_report.pdf. The folder must come
// without a trailing separator, or filename() is empty and the name is lost.
QString Proposed(const std::filesystem::path& project_dir, const char* suffix) {
    const std::filesystem::path name = project_dir.filename();
    return From_Path(project_dir / (name.string() + suffix));
}

} // namespace

// Returns a reference to the one static chooser, so assigning to it changes the dialog for both
// actions.
Save_File_Chooser& Report_Save_Dialog() {
    static Save_File_Chooser chooser = [](QWidget* parent, const QString& caption,
                                          const QString& proposed, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    };
    return chooser;
}

QString Print_Report(QWidget* parent, const std::filesystem::path& project_dir) {
    QString file =
        Report_Save_Dialog()(parent, Strip_Dots(Txt_Q(kt::Text_Print_Report)),
                             Proposed(project_dir, "_report.pdf"), Txt_Q(kt::Text_Report_Filter));
    if (file.isEmpty()) {
        return {};
    }
    // Compared in lower case, so "A.PDF" is kept, while "plan.txt" becomes "plan.txt.pdf".
    const QString suffix = QFileInfo(file).suffix().toLower();
    const bool html = suffix == QLatin1String("html") || suffix == QLatin1String("htm");
    if (!html && suffix != QLatin1String("pdf")) {
        file += QStringLiteral(".pdf");
    }
    std::string error;
    const auto input = kt::Load_Report_Input(project_dir, {}, kt::Local_Time_Text(), error);
    bool ok = false;
    // When loading fails, ok stays false and the reason in error reaches the same message as a
    // failed write.
    if (input) {
        const std::string text = kt::Report_Html(*input);
        ok = html ? kt::Write_File_Atomic(To_Path(file), text, &error)
                  : kt::report_pdf::Write_Pdf(text, To_Path(file), kt::Txt(kt::Text_Report_Page),
                                              error);
    }
    if (!ok) {
        Show_Error(parent, With_Args(kt::Text_Report_Not_Written, file, To_QString(error)));
        return {};
    }
    Show_Information(parent, With_Args(kt::Text_Report_Written, file));
    return file;
}

QString Export_Points(QWidget* parent, const std::filesystem::path& project_dir,
                      const kt::Access_Table& read, const kt::Access_Table& write,
                      int app_bacnet_type) {
    const QString file =
        Report_Save_Dialog()(parent, Strip_Dots(Txt_Q(kt::Text_Export_Points)),
                             Proposed(project_dir, "_points.csv"), Txt_Q(kt::Text_Points_Filter));
    if (file.isEmpty()) {
        return {};
    }
    // The rows come from the tables passed in; project_dir serves only for the proposed file name.
    const std::string text = kt::Points_Csv(kt::Build_Points_List(read, write, app_bacnet_type));
    std::string error;
    if (!kt::Write_File_Atomic(To_Path(file), text, &error)) {
        Show_Error(parent, With_Args(kt::Text_Report_Not_Written, file, To_QString(error)));
        return {};
    }
    Show_Information(parent, With_Args(kt::Text_Report_Points_Written, file));
    return file;
}

} // namespace kt::ui

/*
 * Takes the user from a save dialog to a written description file for SNMP, CANopen and PROFIBUS,
 * and to an agreed path for PROFINET. The three writing steps collect their input from files named
 * in App(), fetch the maker's values and hand the encoded text to Write_And_Report. Writing comes
 * last, so a cancelled dialog or a failed collection ends the step with the target file untouched.
 * The save dialog and the clock are reached through replaceable functions, so a caller can supply
 * the path and the time.
 */
#include "description_files/description_steps.h"

#include "common/messages.h"
#include "common/ui_text.h"
#include "family/canopen/eds_project.h"
#include "family/description_files/generated_file.h"
#include "family/description_files/maker_values.h"
#include "family/profibus/gsd_writer.h"
#include "family/snmp/mib_project.h"
#include "shell/app_state.h"
#include "texts/text_table.h"

#include <QFileDialog>

#include <optional>
#include <system_error>

namespace kt::ui {
namespace {

QString Real_Save_Dialog(QWidget* parent, const Save_Request& request) {
    QFileDialog dialog(parent, QString(), request.Start_Dir, request.Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The steps put the overwrite question themselves, with their own texts. Two of them also
    // alter the chosen path afterwards, so a question asked here could be about a different file
    // from the one finally used.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.Default_Suffix.isEmpty()) {
        dialog.setDefaultSuffix(request.Default_Suffix);
    }
    if (!request.Proposed_Name.isEmpty()) {
        dialog.selectFile(request.Proposed_Name);
    }
    // The list is tested as well as the result, because constFirst needs a non-empty list. Callers
    // take the empty string as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

// The error_code overload does not throw. A path whose state cannot be determined gives false and
// so counts as absent.
bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

/// The maker's values of this run: the built-in ones, or the file beside the
/// program; an error box when that file is wrong.
std::optional<Maker_Values> Maker(QWidget* parent) {
    Maker_Values values;
    std::string error;
    if (!Load_Maker_Values(App().App_Dir, values, error)) {
        Show_Error(parent, To_QString(error));
        return std::nullopt;
    }
    return values;
}

// Last stage of the writing steps. A failed write ends with its error box, so the note about
// replaced characters appears only for a file that was written; an empty note means no box at all.
void Write_And_Report(QWidget* parent, const std::filesystem::path& path,
                      const Encoded_Text& file) {
    std::string error;
    if (!Write_Generated_File(path, file, error)) {
        Show_Error(parent, To_QString(error));
        return;
    }
    const std::string replaced = Replaced_Message(file.Replaced);
    if (!replaced.empty()) {
        Show_Information(parent, To_QString(replaced));
    }
}

QString Project_Dir_Q() {
    return From_Path(App().Project_Dir);
}

} // namespace

// Hands out a reference to one shared object, created on the first call. Assigning to the result
// therefore changes the dialog for later calls of all the steps.
Save_Chooser& Choose_Save_File() {
    static Save_Chooser chooser = Real_Save_Dialog;
    return chooser;
}

std::function<QDateTime()>& Step_Clock() {
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

void SNMP_MIB_Step(QWidget* parent) {
    const QString chosen = Choose_Save_File()(
        parent, Save_Request{Project_Dir_Q(), QStringLiteral("Management Information Base (*.mib)"),
                             QString(), QStringLiteral("mib")});
    if (chosen.isEmpty()) {
        return;
    }
    const std::filesystem::path path = To_Path(chosen);
    if (Exists(path) && !Ask_Yes_No(parent, Txt_Q(2405))) {
        return;
    }
    std::string error;
    // Collection starts only once the path is settled, so answering No to the overwrite question
    // ends the step before the trap file is read.
    const std::optional<Mib_Entries> entries = Collect_Mib_Entries(App().File_SNMP_Trap, error);
    if (!entries) {
        Show_Error(parent, To_QString(error));
        return;
    }
    const std::optional<Maker_Values> maker = Maker(parent);
    if (!maker) {
        return;
    }
    Write_And_Report(parent, path, Mib_File(*entries, *maker));
}

void Build_EDS_File(QWidget* parent) {
    const QString chosen = Choose_Save_File()(
        parent, Save_Request{Project_Dir_Q(), QStringLiteral("Electronic Data Sheet (*.eds)"),
                             QString(), QStringLiteral("eds")});
    if (chosen.isEmpty()) {
        return;
    }
    std::string error;
    const std::optional<Eds_Input> input =
        Collect_Eds_Input(App().File_CANopen_PDO_Access, App().File_CANopen_SDO_Server, error);
    if (!input) {
        Show_Error(parent, To_QString(error));
        return;
    }
    const std::optional<Maker_Values> maker = Maker(parent);
    if (!maker) {
        return;
    }
    // The clock is read once and split afterwards. Separate readings could mix two moments, for
    // example the date of one day with the time 00:00 of the next.
    const QDateTime now = Step_Clock()();
    const Eds_Stamp stamp{now.date().year(), now.date().month(), now.date().day(),
                          now.time().hour(), now.time().minute()};
    Write_And_Report(parent, To_Path(chosen), Eds_File(*input, maker->Name, stamp));
}

void PROFIBUS_GSD_Step(QWidget* parent) {
    const App_State& st = App();
    // The source file is tested and its sizes are read before the dialog opens, so the user is not
    // asked for a file name when there is nothing to write into it.
    if (!Exists(st.File_ParGen)) {
        Show_Error(parent, Txt_Q(2404));
        return;
    }
    std::string error;
    const std::optional<Gsd_Sizes> sizes = Read_Gsd_Sizes(st.File_ParGen, error);
    if (!sizes) {
        Show_Error(parent, To_QString(error));
        return;
    }
    const QString chosen = Choose_Save_File()(
        parent, Save_Request{Project_Dir_Q(),
                             QStringLiteral("Generic Station Description (*.gsd)"), QString(),
                             QString()});
    if (chosen.isEmpty()) {
        return;
    }
    // The final name is fixed before the existence test, so the question concerns the file that
    // will really be written. The dialog gets no default suffix because the name rule is applied
    // here.
    const std::filesystem::path path = Gsd_File_Name(To_Path(chosen));
    if (Exists(path) && !Ask_Yes_No(parent, Txt_Q(2403))) {
        return;
    }
    const std::optional<Maker_Values> maker = Maker(parent);
    if (!maker) {
        return;
    }
    Write_And_Report(parent, path, Gsd_File(*sizes, *maker));
}

std::filesystem::path PROFINET_XML_File_Step(QWidget* parent, const std::string& name) {
    const QString n = To_QString(name);
    const QString chosen = Choose_Save_File()(
        parent, Save_Request{Project_Dir_Q(), QStringLiteral("PROFINET XML (*.xml) (%1)").arg(n), n,
                             QString()});
    if (chosen.isEmpty()) {
        return {};
    }
    // Only the folder of the chosen file is used; the name is the composed one.
    const std::filesystem::path path = To_Path(chosen).parent_path() / To_Path(n);
    // The test uses the composed path, which may differ from the chosen one: picking
    // /out/other.xml with the name a.xml asks about /out/a.xml.
    if (Exists(path) && !Ask_Yes_No(parent, Txt_Q(2208))) {
        return {};
    }
    return path;
}

} // namespace kt::ui

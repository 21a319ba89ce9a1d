/*
 * Copies the example's files into a new folder under the projects folder, provided that no
 * settings file exists yet. The folders are worked out in a local App_State, so the check does not
 * touch the one from App().
 */
#include "example_configuration.h"

#include "common/atomic_file.h"
#include "common/ui_text.h"
#include "shell/app_state.h"

#include <QDir>
#include <QFile>

#include <system_error>

namespace kt::ui {

namespace fs = std::filesystem;

bool Install_Example_Configuration(const QString& source, const fs::path& projects_dir) {
    const QDir src(source);
    if (!src.exists()) {
        return false;
    }
    std::error_code ec;
    const fs::path target = projects_dir / Example_Configuration_Name;
    if (fs::exists(target, ec)) {
        return false;
    }
    // Creates the target and its "bin" in one call.
    fs::create_directories(target / "bin", ec);
    if (ec) {
        return false;
    }
    bool ok = true;
    const QStringList files = src.entryList(QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile in(src.filePath(name));
        if (!in.open(QIODevice::ReadOnly)) {
            ok = false;
            continue;
        }
        const QByteArray bytes = in.readAll();
        // The write stands before && ok, so that an earlier failure does not skip the remaining
        // files; one failure still makes the result false.
        ok = Write_File_Atomic(
                 target / To_Path(name),
                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) &&
             ok;
    }
    return ok;
}

bool Install_Example_On_First_Start(const QString& examples_root) {
    App_State st;
    Set_Folders(st, Find_App_Dir());
    std::error_code ec;
    if (fs::exists(Settings_File(st), ec)) {
        return false;
    }
    // Comes after the settings check, so a later start creates nothing here.
    Create_Folders(st);
    return Install_Example_Configuration(examples_root + QLatin1Char('/') +
                                             QString::fromLatin1(Example_Configuration_Name),
                                         st.Projects_Dir);
}

} // namespace kt::ui

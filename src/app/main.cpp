// The desktop program: the main window first (its creation runs the whole
// start-up), then the other windows in their order, then the event loop.

#include "common/application.h"
#include "common/messages.h"
#include "common/quit_after_paint.h"
#include "common/ui_text.h"
#include "options/about.h"
#include "options/version_check.h"
#include "shell/example_configuration.h"
#include "shell/main_window.h"
#include "texts/extra_texts.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

namespace {

/// --help and --version are answered before any window (and without a display).
/// Returns the exit status when one of them was given.
std::optional<int> Answer_Command_Line(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kt30418 %s\n", kt::Program_Version);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Usage: kt30418 [--help | --version]\n"
                "\n"
                "The KT30418 configurator: the desktop program that creates the configurations\n"
                "of the BACnet master / Modbus slave converter and sends them to the device.\n"
                "It takes no other arguments: configurations, language and settings are\n"
                "chosen in its windows.\n"
                "\n"
                "  --help     show this text and exit\n"
                "  --version  show the version and exit\n"
                "\n"
                "Its folder (settings Trelvan.xml, PROJECTS, LANGUAGE, MASTER) is the folder of\n"
                "the program when writable, else $XDG_DATA_HOME/kt30418 (~/.local/share/kt30418);\n"
                "KT30418_APP_DIR names another. The command-line tool is kt30418-cli.\n");
            return 0;
        }
    }
    return std::nullopt;
}

int Run_Program() {
    QApplication::setApplicationName(QStringLiteral("KT30418 Configurator"));
    QApplication::setWindowIcon(QIcon(kt::ui::Draw_Logo(64)));

    // A newcomer finds an example configuration on the first start.
    kt::ui::Install_Example_On_First_Start(QStringLiteral(":/examples"));

    kt::ui::TFTrelvaneFirmWare main_window;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        main_window.move(screen->availableGeometry().center() - main_window.rect().center());
    }
    kt::ui::Quit_After_First_Paint::Install_If_Asked(&main_window);
    main_window.show();

    const kt::Settings_Read_Result& read = main_window.Settings_Read;
    if (read.Found && !read.Readable) {
        QTimer::singleShot(0, &main_window, [&main_window, error = read.Error] {
            kt::ui::Show_Error(&main_window,
                               kt::ui::Txt_Q(kt::Text_Settings_Unreadable) +
                                   QStringLiteral("\n\n") + kt::ui::To_QString(error));
        });
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (const auto status = Answer_Command_Line(argc, argv)) {
        return *status;
    }
    kt::ui::Configurator_Application app(argc, argv);
    try {
        return Run_Program();
    } catch (const std::bad_alloc&) {
        // Outside any event handler (the start-up itself): say so and stop.
        kt::ui::Report_Out_Of_Memory();
        return 1;
    }
}

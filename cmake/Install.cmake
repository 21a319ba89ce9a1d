# Where `cmake --install` puts the programs and their data (the program looks
# for them at these places relative to its own folder, see Shipped_Language_Dir
# and Updater_Program_Path):
#   bin/kt30418, bin/kt30418-cli                  the desktop program and the CLI
#   libexec/kt30418/TCP_30418_Update              the updater the program starts
#   libexec/kt30418/kt30418-report-pdf            the report's PDF renderer (CLI)
#   share/kt30418/language/*.lng, *.bmp           shipped languages and flags
#   share/applications/kt30418.desktop            the menu entry
#   share/icons/hicolor/*/apps/kt30418.{svg,png}  the icon
#   share/man/man1/kt30418-cli.1                  the CLI's manual page
#   share/bash-completion/completions/kt30418-cli the CLI's bash completion
set(KT_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kt30418)

install(TARGETS kt30418-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kt30418)
  install(TARGETS kt30418 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS TCP_30418_Update RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kt30418)
if(TARGET kt30418-report-pdf)
  install(TARGETS kt30418-report-pdf RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kt30418)
endif()

# Every language file and flag picture of data/language, as found at install
# time (a new language needs no change here), and the generated English.lng.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/language/
        DESTINATION ${KT_INSTALL_DATA_DIR}/language
        FILES_MATCHING PATTERN "*.lng" PATTERN "*.bmp" PATTERN "English.lng" EXCLUDE)
install(FILES ${KT_ENGLISH_TEMPLATE} DESTINATION ${KT_INSTALL_DATA_DIR}/language)

install(FILES ${PROJECT_SOURCE_DIR}/data/kt30418.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/kt30418.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
if(KT_ICON_DIR)
  foreach(size ${KT_ICON_SIZES})
    install(FILES ${KT_ICON_DIR}/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME kt30418.png)
  endforeach()
endif()

install(FILES ${KT_CLI_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KT_CLI_COMPLETION}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME kt30418-cli)

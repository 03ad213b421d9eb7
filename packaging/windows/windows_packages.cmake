# Fensterlot for Windows: a ZIP to unpack anywhere and a German NSIS installer (NSIS.template.in)
# with Start-menu entries for the program and its README, both holding the programs in bin\, the
# icon, the README LIESMICH.txt and the licence.
#
#     cpack --config <win32 build directory>/CPackConfig.cmake -B <output directory>

# fensterlot_windows_text(OUTPUT FILE...)
# Writes the files one after the other into OUTPUT as Windows reads a text file: UTF-8 behind a
# byte-order mark, which Notepad and the installer's licence page take it by, every line ended by
# CR LF. The files stay the one source of their text; OUTPUT is written anew when one changes.
function(fensterlot_windows_text output)
    set(text "")
    foreach(file IN LISTS ARGN)
        file(READ ${file} part)
        string(APPEND text "${part}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    endforeach()
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    string(ASCII 239 187 191 byte_order_mark)
    file(WRITE ${output} "${byte_order_mark}${text}")
endfunction()

set(FENSTERLOT_LIESMICH ${CMAKE_CURRENT_BINARY_DIR}/LIESMICH.txt)
fensterlot_windows_text(${FENSTERLOT_LIESMICH} ${CMAKE_CURRENT_SOURCE_DIR}/windows/LIESMICH.txt)
# The licence page: what the licence allows, in German, and the licence's own words.
set(FENSTERLOT_LICENCE_PAGE ${CMAKE_CURRENT_BINARY_DIR}/Lizenz.txt)
fensterlot_windows_text(${FENSTERLOT_LICENCE_PAGE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/licence_page_intro.txt
                        ${PROJECT_SOURCE_DIR}/LICENSE)

install(FILES ${FENSTERLOT_LIESMICH} ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/fensterlot.ico
        DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME Fensterlot)
set(CPACK_PACKAGE_VENDOR "Fensterlot-Projekt")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Interaktiver Fensterinspektor")
set(CPACK_PACKAGE_FILE_NAME fensterlot-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Fensterlot)
set(CPACK_RESOURCE_FILE_README ${FENSTERLOT_LIESMICH})
set(CPACK_RESOURCE_FILE_LICENSE ${FENSTERLOT_LICENCE_PAGE})
set(CPACK_STRIP_FILES ON)
# The Start-menu entries: the program with its name, and the README.
set(CPACK_PACKAGE_EXECUTABLES fensterlot Fensterlot)
set(CPACK_NSIS_MENU_LINKS LIESMICH.txt LIESMICH)
# The installer's script: ours, in place of CPack's own, which speaks English.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/windows)
set(CPACK_NSIS_DISPLAY_NAME Fensterlot)
set(CPACK_NSIS_PACKAGE_NAME Fensterlot)
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/fensterlot.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_SOURCE_DIR}/fensterlot.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\fensterlot.exe")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# Debian's nsis builds the installer here, as a 64-bit program like the others.
set(CPACK_NSIS_EXECUTABLE ${CMAKE_CURRENT_SOURCE_DIR}/windows/makensis-amd64)
include(CPack)

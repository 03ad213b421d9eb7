# Fensterlot for Windows: a ZIP to unpack anywhere and an NSIS installer with a Start-menu entry,
# both holding the programs in bin\, the icon and the README.
#
#     cpack --config <win32 build directory>/CPackConfig.cmake -B <output directory>
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/windows/LIESMICH.txt DESTINATION .)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/fensterlot.ico DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME Fensterlot)
set(CPACK_PACKAGE_VENDOR "Fensterlot-Projekt")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Interaktiver Fensterinspektor")
set(CPACK_PACKAGE_FILE_NAME fensterlot-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Fensterlot)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/windows/LIESMICH.txt)
set(CPACK_STRIP_FILES ON)
# The Start-menu entry: the program with its name.
set(CPACK_PACKAGE_EXECUTABLES fensterlot Fensterlot)
set(CPACK_NSIS_DISPLAY_NAME Fensterlot)
set(CPACK_NSIS_PACKAGE_NAME Fensterlot)
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/fensterlot.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_SOURCE_DIR}/fensterlot.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\fensterlot.exe")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Debian's nsis builds the installer here, as a 64-bit program like the others.
set(CPACK_NSIS_EXECUTABLE ${CMAKE_CURRENT_SOURCE_DIR}/windows/makensis-amd64)
include(CPack)

# Files that Debian wants compressed in the package, manual pages and the changelog, compressed at
# build time with gzip -9n: no name and no time stamp in the header, so that the same text always
# gives the same bytes.
include_guard(GLOBAL)
include(GNUInstallDirs)
find_program(FENSTERLOT_GZIP gzip REQUIRED)

# fensterlot_install_gzipped(FILE DESTINATION): FILE (from the calling directory) compressed into
# FILE.gz in the build directory, and that installed into DESTINATION.
function(fensterlot_install_gzipped file destination)
    get_filename_component(name ${file} NAME)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${copy}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${copy}
                       COMMAND ${FENSTERLOT_GZIP} -9nf ${copy}
                       DEPENDS ${file}
                       COMMENT "Compressing ${name}" VERBATIM)
    add_custom_target(gzip_${name} ALL DEPENDS ${copy}.gz)
    install(FILES ${copy}.gz DESTINATION ${destination})
endfunction()

# fensterlot_install_man_page(PAGE): a manual page such as fensterlot.1, into the section its
# name ends with.
function(fensterlot_install_man_page page)
    string(REGEX MATCH "[1-9]$" section ${page})
    if(NOT section)
        message(FATAL_ERROR "manual page ${page} has no section number at the end of its name")
    endif()
    fensterlot_install_gzipped(${page} ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

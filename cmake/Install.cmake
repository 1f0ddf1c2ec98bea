# Install layout and the Debian package.
#
# Programs go to bin/, the desktop entry, icon and settings-file type to share/, the copyright and
# changelog to share/doc/toranmoments (the places Debian's policy names). Nothing the programs need
# at run time is read from the source tree.
include(GNUInstallDirs)

set(TORAN_PROGRAMS toranmoments toranmoments-synth toranmoments-inspect toranmoments-fetch
                   toranmoments-batch)
install(TARGETS ${TORAN_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${_packaging}/toranmoments.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/toranmoments.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_packaging}/toranmoments-settings.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME toranmoments.xml)
install(FILES ${_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian wants the changelog compressed with maximum compression and no timestamp in the gzip
# header, so that the package is reproducible.
set(_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
    OUTPUT ${_changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${_packaging}/changelog > ${_changelog_gz}
    DEPENDS ${_packaging}/changelog
    VERBATIM)
add_custom_target(toran_changelog ALL DEPENDS ${_changelog_gz})
install(FILES ${_changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages made from each program's own --help and --version, so they never drift from the code.
option(TORAN_MANPAGES "Generate man pages with help2man" OFF)
if(TORAN_MANPAGES)
    find_program(HELP2MAN_PROGRAM help2man REQUIRED)
    set(_man_pages)
    foreach(_program IN LISTS TORAN_PROGRAMS)
        set(_page ${CMAKE_BINARY_DIR}/man/${_program}.1)
        file(READ ${_packaging}/man/${_program}.name _summary)
        string(STRIP "${_summary}" _summary)
        add_custom_command(
            OUTPUT ${_page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            # The window is never opened: --help and --version answer before any display is needed.
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${HELP2MAN_PROGRAM} --no-info
                    --name=${_summary} --section=1 --output=${_page} $<TARGET_FILE:${_program}>
            COMMAND gzip -9nf ${_page}
            DEPENDS ${_program} ${_packaging}/man/${_program}.name
            VERBATIM)
        list(APPEND _man_pages ${_page}.gz)
    endforeach()
    add_custom_target(toran_man_pages ALL DEPENDS ${_man_pages})
    install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# make package: a .deb for Debian 12 and its relatives.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME toranmoments)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "toranmoments developers <toranmoments@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "electron plasma moments from Cluster TORAN distributions")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "toranmoments integrates the 3-D electron phase space densities of the TORAN\n\
instrument's two analysers (LEEA and HEEA) on the four Cluster spacecraft, as\n\
published by the Cluster archives in CEF and CDF files, into density, velocity,\n\
temperature, pressure tensor, energy and heat flux and current for every spin,\n\
with spacecraft-potential correction, restricted integration, sensor\n\
combinations, coordinate rotations and field-aligned splits.\n\
\n\
It runs from the shell and as a Qt desktop application, draws moments plots\n\
and spectrograms, fetches its inputs from the Cluster Science Archive and runs\n\
whole archive trees in batch, locally or on a Slurm cluster.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Shared-library dependencies (Qt 6, zlib, libarchive, the C++ runtime) are read off the programs
# with dpkg-shlibdeps; the fonts the plots draw with are not a linked library, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)

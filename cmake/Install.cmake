# What `cmake --install` puts where, and the Debian package that `cpack -G DEB`
# makes of the same files.
include(GNUInstallDirs)

# The programs; each has its manual page in data/<program>.1.in.
set(MORVANE_PROGRAMS morvane morvane-layout)
install(TARGETS ${MORVANE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program ${MORVANE_PROGRAMS})
  configure_file(data/${program}.1.in man/${program}.1 @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The desktop's view of the program: its menu entry, its description for
# software centres and its icon at every size the desktop asks for. The entry
# and the description are named after the application id, which is also the
# program's Wayland app id.
configure_file(data/morvane.metainfo.xml.in ${MORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES data/morvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${MORVANE_APP_ID}.desktop)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${MORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY resources/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The session-bus interface, for tools that read it without a running program.
install(FILES data/io.github.morvane.Morvane1.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)

# morvane-layout's shell completions, where each shell looks for them: bash's
# where bash-completion says (its completionsdir, under the prefix), zsh's
# and fish's in their folders for installed packages.
set(MORVANE_BASH_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_get_variable(MORVANE_BASH_COMPLETION_PREFIX bash-completion prefix)
  pkg_get_variable(MORVANE_BASH_COMPLETION_DIR bash-completion completionsdir)
  string(LENGTH "${MORVANE_BASH_COMPLETION_PREFIX}/" prefix_length)
  string(SUBSTRING "${MORVANE_BASH_COMPLETION_DIR}" 0 ${prefix_length} dir_start)
  if(MORVANE_BASH_COMPLETION_PREFIX AND dir_start STREQUAL "${MORVANE_BASH_COMPLETION_PREFIX}/")
    string(SUBSTRING "${MORVANE_BASH_COMPLETION_DIR}" ${prefix_length} -1 MORVANE_BASH_COMPLETIONS)
  endif()
endif()
install(FILES data/completions/morvane-layout.bash DESTINATION ${MORVANE_BASH_COMPLETIONS} RENAME morvane-layout)
install(FILES data/completions/_morvane-layout DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
install(FILES data/completions/morvane-layout.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

set(MORVANE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/morvane)
install(FILES README.md LICENSE DESTINATION ${MORVANE_DOCDIR})

# The Debian package: the installed files under /usr, the binaries stripped,
# the libraries it needs computed from the binaries (dpkg-shlibdeps).
set(MORVANE_MAINTAINER "Morvane maintainers <maintainers@users.noreply.c-seed-0ef07941.example>"
    CACHE STRING "The Debian package's maintainer: name <address>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "move, resize and restyle the controls of its own windows")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Morvane inspects and changes, while it runs, the controls on its own windows.
In its component change tool you pick a window and one of its controls, move
or resize it by a step, give its font one style or a size, and save the state
of every control to a layout file, to restore it later, also in a later run.
morvane-layout shows that file as text, builds it back, checks and compares it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MORVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: a font that holds the Chinese captions, and the
# platform plugin for a Wayland session.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming | fonts-noto-cjk | fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# Debian's own files, put into the package's tree before it is packed: the
# copyright and the changelog in the documentation folder, manual pages
# compressed.
set(CPACK_MORVANE_DEBIAN_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data/debian)
set(CPACK_MORVANE_DOCDIR ${MORVANE_DOCDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebianFiles.cmake)
include(CPack)

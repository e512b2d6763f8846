# Debian's hardening build flags, as dpkg-buildflags gives them with every
# hardening feature on: fortified functions, the stack protector, format
# checks, and relocations read-only and bound at start. Every program is built
# with them, and so is the Debian package made of the build. The sanitizer
# build goes without: fortified functions would hide accesses from it.
if(MORVANE_SANITIZE)
  return()
endif()
find_program(MORVANE_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT MORVANE_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found, so the programs are built without Debian's hardening flags "
                 "(scripts/install-deps.sh test installs dpkg-dev)")
  return()
endif()

# The hardening flags among those of one kind (CPPFLAGS, CXXFLAGS, LDFLAGS):
# the optimisation and debug levels stay the build type's.
function(morvane_hardening_flags kind out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${MORVANE_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags INCLUDE REGEX "^(-D_FORTIFY_SOURCE|-fstack-protector|-fstack-clash-protection|-fcf-protection|-Wformat|-Werror=format-security|-Wl,-z,)")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

morvane_hardening_flags(CPPFLAGS MORVANE_HARDENING_CPPFLAGS)
morvane_hardening_flags(CXXFLAGS MORVANE_HARDENING_CXXFLAGS)
morvane_hardening_flags(LDFLAGS MORVANE_HARDENING_LDFLAGS)
add_compile_options(${MORVANE_HARDENING_CPPFLAGS} ${MORVANE_HARDENING_CXXFLAGS})
add_link_options(${MORVANE_HARDENING_LDFLAGS})

# Run by CPack on the package's tree before it packs it: what Debian expects of
# every package and what `cmake --install` leaves out.
set(tree ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(docdir ${tree}/${CPACK_MORVANE_DOCDIR})

function(gzip_into source target)
  # -n: no name or time in the header, so that the same sources give the same package.
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()

file(COPY ${CPACK_MORVANE_DEBIAN_DATA}/copyright DESTINATION ${docdir})
gzip_into(${CPACK_MORVANE_DEBIAN_DATA}/changelog ${docdir}/changelog.gz)

file(GLOB_RECURSE pages ${tree}/share/man/*)
foreach(page ${pages})
  gzip_into(${page} ${page}.gz)
  file(REMOVE ${page})
endforeach()

# Run by CPack after the install rules have filled the staging folder and
# before the package is made: the Debian layout of the same files. Games go
# in /usr/games (one level below /usr, like bin, so the installed game still
# finds its metainfo at ../share/metainfo); the licence becomes the
# copyright file; a native package carries its changelog.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${usr}/${CPACK_DELVARO_BINDIR}")
  message(FATAL_ERROR "no ${CPACK_DELVARO_BINDIR} folder in the staging folder ${usr}")
endif()
file(RENAME "${usr}/${CPACK_DELVARO_BINDIR}" "${usr}/games")

set(doc "${usr}/${CPACK_DELVARO_DOCDIR}")
file(REMOVE "${doc}/LICENSE")
file(COPY_FILE "${CPACK_DELVARO_SOURCE_DIR}/data/debian/copyright" "${doc}/copyright")

execute_process(
  COMMAND date -u -R -d "${CPACK_DELVARO_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE release_time OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${doc}/changelog"
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
  "\n"
  "  * The first release: twenty levels, levels of your own, saved games,\n"
  "    English and Russian.\n"
  "\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${release_time}\n")
execute_process(COMMAND "${CPACK_DELVARO_GZIP}" -9 -n -f "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
# Whatever the umask of the one who builds the package.
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

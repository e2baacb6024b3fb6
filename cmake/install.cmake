# Installing Delvaro as a desktop game: the game, the level editor and the
# level viewer, the desktop entries, the icons, the AppStream metainfo, the
# manual pages and the licence, laid out by GNUInstallDirs; and the Debian package made from the
# same rules by CPack.
#
# The installed game tells itself apart from a copy in a folder of its own
# by the metainfo file beside its binary folder; the path from the one to
# the other is handed to the front end here.

include(GNUInstallDirs)

set(DELVARO_APP_ID io.github.delvaro.Delvaro)
set(DELVARO_RELEASE_DATE 2026-12-22)
set(DELVARO_METAINFO_DIR ${CMAKE_INSTALL_DATADIR}/metainfo)
file(RELATIVE_PATH DELVARO_INSTALLED_MARKER ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/metainfo/${DELVARO_APP_ID}.metainfo.xml)

if(TARGET delvaro_qt)
  target_compile_definitions(delvaro_qt PUBLIC
    DELVARO_APP_ID="${DELVARO_APP_ID}"
    DELVARO_INSTALLED_MARKER="${DELVARO_INSTALLED_MARKER}")
  # The window's own icon, in the sizes that docks and task switchers pick
  # from (:/icons/N.png); the same pictures as the installed hicolor set.
  set(DELVARO_WINDOW_ICONS)
  foreach(size 16 24 32 48 64 128)
    set(icon ${CMAKE_SOURCE_DIR}/assets/icons/hicolor/${size}x${size}/apps/${DELVARO_APP_ID}.png)
    set_source_files_properties(${icon} PROPERTIES QT_RESOURCE_ALIAS icons/${size}.png)
    list(APPEND DELVARO_WINDOW_ICONS ${icon})
  endforeach()
  qt_add_resources(delvaro_qt delvaro_window_icons PREFIX / FILES ${DELVARO_WINDOW_ICONS})
endif()

# ---------------------------------------------------------------------------
# Files made from their sources in data/: the metainfo and the manual pages
# carry the version; manual pages are installed compressed.
set(DELVARO_DATA_OUT ${CMAKE_BINARY_DIR}/data)
configure_file(data/${DELVARO_APP_ID}.metainfo.xml.in
               ${DELVARO_DATA_OUT}/${DELVARO_APP_ID}.metainfo.xml @ONLY)

find_program(DELVARO_GZIP gzip REQUIRED)
set(DELVARO_MAN_PAGES)
foreach(page delvaro delvaro-editor delvaro-levelview)
  configure_file(data/${page}.6 ${DELVARO_DATA_OUT}/${page}.6 @ONLY)
  add_custom_command(
    OUTPUT ${DELVARO_DATA_OUT}/${page}.6.gz
    COMMAND ${DELVARO_GZIP} -9 -n -c ${DELVARO_DATA_OUT}/${page}.6 > ${DELVARO_DATA_OUT}/${page}.6.gz
    DEPENDS ${DELVARO_DATA_OUT}/${page}.6
    VERBATIM)
  list(APPEND DELVARO_MAN_PAGES ${DELVARO_DATA_OUT}/${page}.6.gz)
endforeach()
add_custom_target(delvaro_man_pages ALL DEPENDS ${DELVARO_MAN_PAGES})

# ---------------------------------------------------------------------------
# What `cmake --install` puts in place: nothing more. delvaro-sim, the tests
# and the benchmarks are for working on the game and stay in the build.
if(TARGET delvaro)
  install(TARGETS delvaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET delvaro-editor)
  install(TARGETS delvaro-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES data/${DELVARO_APP_ID}.Editor.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
install(TARGETS delvaro-levelview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/${DELVARO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DELVARO_DATA_OUT}/${DELVARO_APP_ID}.metainfo.xml DESTINATION ${DELVARO_METAINFO_DIR})
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES assets/icons/hicolor/${size}x${size}/apps/${DELVARO_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${DELVARO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---------------------------------------------------------------------------
# The Debian package: `cpack -G DEB` in the build folder.
file(READ data/${DELVARO_APP_ID}.metainfo.xml.in DELVARO_METAINFO)
string(REGEX MATCH "<summary>([^<]*)</summary>" _ "${DELVARO_METAINFO}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_MATCH_1}")
string(REGEX MATCH "<p>([^<]*)</p>" _ "${DELVARO_METAINFO}")
# Its first paragraph is the long description, in lines of at most 72.
string(STRIP "${CMAKE_MATCH_1}" DELVARO_FIRST_PARAGRAPH)
string(REGEX REPLACE "[ \n]+" ";" DELVARO_WORDS "${DELVARO_FIRST_PARAGRAPH}")
set(DELVARO_FIRST_PARAGRAPH "")
set(DELVARO_LINE "")
foreach(word IN LISTS DELVARO_WORDS)
  string(LENGTH "${DELVARO_LINE} ${word}" length)
  if(DELVARO_LINE AND length GREATER 72)
    string(APPEND DELVARO_FIRST_PARAGRAPH "${DELVARO_LINE}\n")
    set(DELVARO_LINE "${word}")
  elseif(DELVARO_LINE)
    string(APPEND DELVARO_LINE " ${word}")
  else()
    set(DELVARO_LINE "${word}")
  endif()
endforeach()
string(APPEND DELVARO_FIRST_PARAGRAPH "${DELVARO_LINE}")

set(CPACK_PACKAGE_NAME delvaro)
set(CPACK_PACKAGE_VENDOR "The Delvaro developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The address that signs the project's own commits; a packager sets theirs.
set(DELVARO_PACKAGE_CONTACT
    "Delvaro maintainers <maintainers@users.noreply.c-seed-c3533863.example>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT "${DELVARO_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION "${DELVARO_FIRST_PARAGRAPH}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Debian keeps games in /usr/games and the licence as the copyright file,
# beside a changelog: the package is laid out so once installed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian_layout.cmake)
set(CPACK_DELVARO_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_DELVARO_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_DELVARO_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_DELVARO_GZIP ${DELVARO_GZIP})
set(CPACK_DELVARO_RELEASE_DATE ${DELVARO_RELEASE_DATE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The label face is looked up by name, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# Without it Qt runs the game through XWayland in a Wayland session.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)

# Install layout: the program in bin/ (or games/, with -DCMAKE_INSTALL_BINDIR=games),
# its data in share/curbside/, desktop entry, AppStream metainfo, icons and
# manual page where a desktop and a package manager look for them.
include(GNUInstallDirs)

set(CURBSIDE_APP_ID org.curbside.Curbside)
set(CURBSIDE_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/curbside)

# The program finds its data relative to itself, so the prefix can be chosen at install time.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  message(FATAL_ERROR "CMAKE_INSTALL_BINDIR and CMAKE_INSTALL_DATADIR must be relative to the prefix")
endif()
file(RELATIVE_PATH CURBSIDE_DATA_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CURBSIDE_DATA_SUBDIR})

# Where the program looks for its data; the source tree only from inside this build tree, through a
# marker file there (src/platform/host/Assets.h), so no path of this machine is compiled in.
file(WRITE ${CMAKE_BINARY_DIR}/curbside-source-assets.txt "${CMAKE_SOURCE_DIR}/assets\n")
target_compile_definitions(platform PRIVATE
  CURBSIDE_DATA_FROM_BIN="${CURBSIDE_DATA_FROM_BIN}"
  CURBSIDE_APP_ID="${CURBSIDE_APP_ID}")

install(TARGETS curbside RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CURBSIDE_DATA_SUBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/${CURBSIDE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The edition with adverts says so in its content rating; the edition without declares nothing.
if(NOT DEFINED CURBSIDE_ADVERTS OR CURBSIDE_ADVERTS)
  set(CURBSIDE_OARS_ADVERTS "\n    <content_attribute id=\"money-advertising\">mild</content_attribute>\n  ")
else()
  set(CURBSIDE_OARS_ADVERTS "")
endif()
configure_file(${CMAKE_SOURCE_DIR}/dist/${CURBSIDE_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/dist/${CURBSIDE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${CURBSIDE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/curbside.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${CURBSIDE_APP_ID}.svg)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/curbside.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME ${CURBSIDE_APP_ID}.png)

# Section 6: games. A committed page (a test holds it to --help), so a cross build needs no program run.
install(FILES ${CMAKE_SOURCE_DIR}/dist/curbside.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

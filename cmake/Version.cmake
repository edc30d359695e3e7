# The version the program prints: `git describe` of the checkout when there is one, else the VERSION file a
# source tarball carries, else the project's own version. It lives in one generated source file, so a new
# commit rebuilds that file alone.
set(CURBSIDE_VERSION_TEXT ${PROJECT_VERSION})
set(curbside_commit "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --tags
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE curbside_commit
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(curbside_commit "")
  endif()
  # Configure again when HEAD or the branch it names moves, so the printed commit follows the checkout.
  execute_process(COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE ref OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  foreach(what HEAD ${ref})
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${what} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE f OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(f AND NOT IS_ABSOLUTE ${f})
      set(f ${CMAKE_SOURCE_DIR}/${f})
    endif()
    if(f AND EXISTS ${f})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})
    endif()
  endforeach()
elseif(EXISTS ${CMAKE_SOURCE_DIR}/VERSION)
  file(STRINGS ${CMAKE_SOURCE_DIR}/VERSION curbside_commit LIMIT_COUNT 1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/VERSION)
endif()
if(curbside_commit)
  set(CURBSIDE_VERSION_TEXT "${PROJECT_VERSION} (${curbside_commit})")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/Version.cpp.in ${CMAKE_BINARY_DIR}/generated/Version.cpp @ONLY)

# The source tarball: `cmake --build <build> --target dist` writes curbside-<version>.tar.gz into the build
# folder from the committed HEAD, with a VERSION file holding `git describe`, so a build of the unpacked
# tree prints the commit it came from without a git checkout.
# Run as a script: cmake -DSOURCE=... -DOUT_DIR=... -DVERSION=... -P Dist.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  find_package(Git REQUIRED)
  set(name curbside-${VERSION})
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --tags HEAD WORKING_DIRECTORY ${SOURCE}
                  OUTPUT_VARIABLE describe OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dist: the source folder is not a git checkout; the tarball is made from its HEAD")
  endif()
  file(MAKE_DIRECTORY ${OUT_DIR}/dist-stage)
  file(WRITE ${OUT_DIR}/dist-stage/VERSION "${describe}\n")
  execute_process(COMMAND ${GIT_EXECUTABLE} archive --format=tar.gz --prefix=${name}/
                          --add-file=${OUT_DIR}/dist-stage/VERSION -o ${OUT_DIR}/${name}.tar.gz HEAD
                  WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dist: git archive failed")
  endif()
  file(REMOVE_RECURSE ${OUT_DIR}/dist-stage)
  message(STATUS "dist: ${OUT_DIR}/${name}.tar.gz (${describe})")
  return()
endif()

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DOUT_DIR=${CMAKE_BINARY_DIR}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/Dist.cmake
  COMMENT "Packing the committed sources into curbside-${PROJECT_VERSION}.tar.gz"
  VERBATIM)

# Toolchain of the `web` preset: Debian's emscripten, plus the libraries that
# scripts/build-web.sh builds for it into a cache outside the checkout.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT CURBSIDE_WEB_PREFIX)
  if(DEFINED ENV{CURBSIDE_WEB_PREFIX} AND NOT "$ENV{CURBSIDE_WEB_PREFIX}" STREQUAL "")
    set(prefix "$ENV{CURBSIDE_WEB_PREFIX}")
  elseif(DEFINED ENV{CURBSIDE_WEB_CACHE} AND NOT "$ENV{CURBSIDE_WEB_CACHE}" STREQUAL "")
    set(prefix "$ENV{CURBSIDE_WEB_CACHE}/prefix")
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(prefix "$ENV{XDG_CACHE_HOME}/curbside-web/prefix")
  else()
    set(prefix "$ENV{HOME}/.cache/curbside-web/prefix")
  endif()
  set(CURBSIDE_WEB_PREFIX "${prefix}" CACHE PATH "Libraries built for the browser by scripts/build-web.sh")
endif()

# The browser build's libraries, as the same target names the desktop build
# gets from its packages, so the targets below link alike on both.
set(web "${CURBSIDE_WEB_PREFIX}")
if(NOT EXISTS "${web}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${web}: run scripts/build-web.sh (or --deps) first")
endif()

function(curbside_web_library name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${web}/lib/${file}")
endfunction()
function(curbside_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
endfunction()

curbside_web_library(SDL2::SDL2 libSDL2.a)
curbside_web_library(SQLite::SQLite3 libsqlite3.a)
curbside_web_library(imgui libimgui.a)
curbside_web_library(Recast libRecast.a)
curbside_web_library(Detour libDetour.a)
curbside_web_library(DetourCrowd libDetourCrowd.a)
curbside_web_library(BulletDynamics libBulletDynamics.a)
curbside_web_library(BulletCollision libBulletCollision.a)
curbside_web_library(LinearMath libLinearMath.a)
set(BULLET_LIBRARIES BulletDynamics BulletCollision LinearMath)
set(BULLET_INCLUDE_DIRS "${web}/include/bullet")
set(BULLET_LIBRARY_DIRS "")
# GL comes with the compiler (WebGL 2 through <GLES3/gl3.h>); header-only and
# thread-free parts need no library.
curbside_web_interface(PkgConfig::EPOXY)
curbside_web_interface(nlohmann_json::nlohmann_json)
curbside_web_interface(stb)
curbside_web_interface(Threads::Threads)

set(CURBSIDE_THIRD_PARTY_INCLUDES
  "${web}/include" "${web}/include/SDL2" "${web}/include/bullet" "${web}/include/recastnavigation"
  "${web}/include/imgui" "${web}/include/stb")
include_directories(SYSTEM ${CURBSIDE_THIRD_PARTY_INCLUDES})

# The code throws and catches; without this emscripten turns a throw into an abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_compile_definitions(CURBSIDE_GLES)

# The game as a page in build/web/www: the linker's game.js/.wasm/.data (in
# build/web/link) copied under content-hashed names, precompressed, with the
# page, its manifest, icons and service worker made to match (web/package.py).
# Linking to .html would run the compiler's HTML minifier, which fails in this
# toolchain, and its page is not made for phones anyway.
# Debian's own python, which has the fonttools package build-web.sh installs
# (not whichever python3 comes first on PATH).
find_program(CURBSIDE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
function(curbside_web_page target)
  set(www "${CMAKE_BINARY_DIR}/www")
  set(link "${CMAKE_BINARY_DIR}/link")
  set(fonts /usr/share/fonts/truetype/dejavu)
  set(subset "${CMAKE_BINARY_DIR}/fonts")
  set(package "${CMAKE_SOURCE_DIR}/web/package.py")
  # The UI's fonts cut down to the glyphs it bakes (ImGuiPainterFonts' kBaseGlyphs
  # and the characters of the built-in texts and the shipped translations):
  # the whole files would be nearly all of the download.
  set(glyphSource "${CMAKE_SOURCE_DIR}/src/platform/ui/ImGuiPainterFonts.cpp")
  file(GLOB textFiles CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/strings/*.json"
       "${CMAKE_SOURCE_DIR}/assets/config/*.json" "${CMAKE_SOURCE_DIR}/assets/levels/*.json")
  list(APPEND textFiles "${CMAKE_SOURCE_DIR}/src/content/Strings.cpp")
  set(subsetFonts)
  foreach(font DejaVuSans DejaVuSans-Bold)
    add_custom_command(OUTPUT "${subset}/${font}.ttf"
      COMMAND ${CURBSIDE_PYTHON} ${package} subset-font --glyphs-from ${glyphSource} --texts ${textFiles}
              -- ${fonts}/${font}.ttf "${subset}/${font}.ttf"
      DEPENDS ${package} ${glyphSource} ${textFiles} ${fonts}/${font}.ttf VERBATIM)
    list(APPEND subsetFonts "${subset}/${font}.ttf")
  endforeach()
  add_custom_target(${target}_fonts DEPENDS ${subsetFonts})
  add_dependencies(${target} ${target}_fonts)
  # A name without "curbside": only the hashed copies in www are the game's.
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${link}")
  target_link_options(${target} PRIVATE
    # The final optimiser pass for size: the download is what a phone on
    # the road waits for, and the compiled code stays as fast.
    -Oz
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']"
    # Our own SDL refers to these, which the compiler's SDL port would have
    # pulled in; from a file, as a shell would read the '$' in their names.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
    # SHELL: keeps each flag with its value (CMake folds repeated flags otherwise).
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    # The UI's fonts, at the path the desktop reads them from.
    "SHELL:--preload-file ${subset}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${subset}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  # Whatever goes into the data file relinks when it changes.
  file(GLOB_RECURSE assetFiles CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/web/pre.js" ${assetFiles} ${subsetFonts})
  file(GLOB webIcons CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/icons/*")
  set(stamp "${CMAKE_BINARY_DIR}/www.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CURBSIDE_PYTHON} ${package} package --link "${link}" --name game
            --web "${CMAKE_SOURCE_DIR}/web" --out "${www}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${target} ${package} "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/sw.js"
            "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" ${webIcons}
    VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS "${stamp}")
endfunction()

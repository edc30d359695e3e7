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

# The game as a page: curbside.js/.wasm/.data plus our own index.html in
# build/web/www. Linking to .html would run the compiler's HTML minifier,
# which fails in this toolchain, and its page is not made for phones anyway.
function(curbside_web_page target)
  set(www "${CMAKE_BINARY_DIR}/www")
  set(fonts /usr/share/fonts/truetype/dejavu)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${www}")
  target_link_options(${target} PRIVATE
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
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/web/pre.js" "${CMAKE_SOURCE_DIR}/assets/config/menu.json")
  add_custom_command(OUTPUT "${www}/index.html"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/index.html" "${www}/index.html"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html" VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS "${www}/index.html")
endfunction()

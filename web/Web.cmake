# The browser build (emcmake cmake, from scripts/web): the libraries the game links, built for
# wasm by scripts/web-deps, stand in for the system's under the same target names, so the layers
# above link them as on the desktop. The desktop's packages are not looked for here.
if(NOT WEB_DEPS_FILE)
  message(FATAL_ERROR "the browser build needs -DWEB_DEPS_FILE=... (written by scripts/web-deps)")
endif()
include(${WEB_DEPS_FILE})

# The web's libc++ has coroutines only as std::experimental: web/compat/coroutine stands in.
# C++ exceptions are caught (the JSON reader and the file system report through them).
add_compile_options(-fexceptions -isystem ${CMAKE_SOURCE_DIR}/web/compat -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Headers only: nlohmann-json and stb from the system, each through a folder of its own, so the
# rest of /usr/include (the desktop's C library) never reaches the wasm compiler.
set(WEB_HEADERS_DIR ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS_DIR})
find_path(WEB_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(CREATE_LINK ${WEB_NLOHMANN_DIR}/nlohmann ${WEB_HEADERS_DIR}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${WEB_HEADERS_DIR})
find_path(STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)

add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION ${WEB_ZLIB_DIR}/lib/libz.a
                      INTERFACE_INCLUDE_DIRECTORIES ${WEB_ZLIB_DIR}/include)
add_library(PNG::PNG STATIC IMPORTED)
set_target_properties(PNG::PNG PROPERTIES IMPORTED_LOCATION ${WEB_PNG_DIR}/lib/libpng.a
                      INTERFACE_INCLUDE_DIRECTORIES ${WEB_PNG_DIR}/include INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
add_library(JPEG::JPEG STATIC IMPORTED)
set_target_properties(JPEG::JPEG PROPERTIES IMPORTED_LOCATION ${WEB_JPEG_DIR}/lib/libjpeg.a
                      INTERFACE_INCLUDE_DIRECTORIES ${WEB_JPEG_DIR}/include)
set(BULLET_INCLUDE_DIR ${WEB_BULLET_DIR}/include/bullet)
set(BULLET_COLLISION_F64_LIBRARY ${WEB_BULLET_DIR}/lib/libBulletCollision-float64.a)
set(BULLET_MATH_F64_LIBRARY ${WEB_BULLET_DIR}/lib/libLinearMath-float64.a)
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${WEB_SDL2_DIR}/lib/libSDL2.a
                      INTERFACE_INCLUDE_DIRECTORIES "${WEB_SDL2_DIR}/include;${WEB_SDL2_DIR}/include/SDL2")
# WebGL 2 comes with the compiler's own GLES 3 headers: no loader.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)

# Where the bundle's files sit in the page's file system (packed into horror.data).
set(WEB_CONTENT_DIR /content)
set(WEB_SERVICES_FILE /config/services.json)
set(WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)

# The bundle: horror.js, horror.wasm and horror.data, beside the page and its offline pieces.
function(horror_web_bundle target)
  find_file(WEB_FONT_REGULAR DejaVuSans.ttf PATHS ${WEB_FONT_DIR} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  find_file(WEB_FONT_BOLD DejaVuSans-Bold.ttf PATHS ${WEB_FONT_DIR} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # Sound is SDL's audio, which plays through Web Audio. A front end on OpenAL links
  # emscripten's own OpenAL (over Web Audio too) by adding -lopenal to this list.
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880
    -sFETCH=1 -lidbfs.js -sEXIT_RUNTIME=0 "-sEXPORTED_RUNTIME_METHODS=['FS','ENV']"
    # What SDL's own scripts call, which emscripten brings along only for its SDL port.
    # (a file of names: their "$" would not pass through the shell)
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-library-funcs.json
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@${WEB_CONTENT_DIR}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/config/services.json@${WEB_SERVICES_FILE}"
    "SHELL:--preload-file ${WEB_FONT_REGULAR}@${WEB_FONT_DIR}/DejaVuSans.ttf"
    "SHELL:--preload-file ${WEB_FONT_BOLD}@${WEB_FONT_DIR}/DejaVuSans-Bold.ttf")
  # The packed files are inputs of the link: an edited level rebuilds the bundle.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed} ${CMAKE_SOURCE_DIR}/config/services.json
                                                             ${CMAKE_SOURCE_DIR}/web/pre.js)
  # The page, its manifest, icons and service worker, copied beside the program when changed.
  file(GLOB page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
  set(copied)
  foreach(file ${page})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${CMAKE_BINARY_DIR}/${name}
                       DEPENDS ${file} VERBATIM)
    list(APPEND copied ${CMAKE_BINARY_DIR}/${name})
  endforeach()
  add_custom_target(web_page ALL DEPENDS ${copied})
endfunction()

# The emscripten build (configure with emcmake into its own folder, e.g. build-web): the browser
# page and the node build of the headless driver. Included from the top-level CMakeLists.txt.
# No SDL, curl, libpng or libjpeg: the page uses html5.h, WebGL, Web Audio, fetch and stb.

set(RB_DESKTOP OFF CACHE BOOL "" FORCE)
set(RB_TESTS OFF CACHE BOOL "" FORCE)
set(RB_BENCH OFF CACHE BOOL "" FORCE)

# Scene loading reports errors with exceptions; emscripten leaves them off unless asked. WebAssembly's
# own exceptions, not emscripten's JavaScript ones (each call that may throw made through JavaScript):
# a smaller .wasm, and every current browser and node runs them.
# Its clang has only <experimental/coroutine> and warns about that on every coroutine.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Debian's header-only libraries (nlohmann/json, stb), seen through a folder that holds only them,
# so that the host's other headers in /usr/include never reach the emscripten compiler.
set(RB_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${RB_HOST_HEADERS}")
foreach(lib nlohmann stb)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing: apt-get install nlohmann-json3-dev libstb-dev")
  endif()
  if(NOT EXISTS "${RB_HOST_HEADERS}/${lib}")
    file(CREATE_LINK "/usr/include/${lib}" "${RB_HOST_HEADERS}/${lib}" SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${RB_HOST_HEADERS}")
# Debian's libstb.so holds stb's code natively; the web build compiles what it uses in here.
file(WRITE "${CMAKE_BINARY_DIR}/stb_truetype_impl.c"
  "#define STB_RECT_PACK_IMPLEMENTATION\n#include <stb/stb_rect_pack.h>\n"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb/stb_truetype.h>\n"
  "#define STB_IMAGE_IMPLEMENTATION\n#include <stb/stb_image.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n")
add_library(rb_stb STATIC "${CMAKE_BINARY_DIR}/stb_truetype_impl.c")
target_include_directories(rb_stb SYSTEM PUBLIC "${RB_HOST_HEADERS}")
# The names the native build gets from pkg-config and find_package: emscripten's own GLES2 headers
# (WebGL 1) and OpenAL on Web Audio, chosen at the final link (src/platform/backend/web).
add_library(PkgConfig::RB_STB ALIAS rb_stb)
add_library(PkgConfig::RB_GLES INTERFACE IMPORTED GLOBAL)
add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES openal)

# The sound generator runs at build time under node, writing to the real file system. (emcmake's
# own emulator line passes node a flag that node 20 no longer knows.)
find_program(RB_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${RB_NODE};--no-experimental-fetch")
set(RB_HOST_TOOL_LINK_OPTIONS -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)

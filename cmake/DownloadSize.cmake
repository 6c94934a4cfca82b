# The web page's first download, gzipped: `cmake --build <dir> --target download_size` prints each
# part and the total (tools/download_size.py). In the emscripten build it measures the page it
# built and fails when the total is over 2.5 MB, or over 1.0 MB for a view drawing the half-size
# art (a small phone's); in a native build it measures build-web/ beside the sources when that
# exists, and otherwise prints the assets the page's data file would hold.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(EMSCRIPTEN)
  set(RB_WEB_DIR "${CMAKE_BINARY_DIR}")
else()
  set(RB_WEB_DIR "${PROJECT_SOURCE_DIR}/build-web")
endif()
set(RB_DOWNLOAD_SIZE_COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/download_size.py"
  --web-dir "${RB_WEB_DIR}" --assets "${RB_ASSET_DIR}" --limit-bytes 2500000 --half-limit-bytes 1000000)
add_custom_target(download_size COMMAND ${RB_DOWNLOAD_SIZE_COMMAND} DEPENDS rb_assets VERBATIM USES_TERMINAL)
if(TARGET roadbrawl_web)
  add_dependencies(download_size roadbrawl_web)
endif()

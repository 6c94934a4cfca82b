# Recompresses the atlas pages after the baker, all pages at the same time (run with cmake -P):
#   cmake -DATLAS=build/assets/art/atlas.json -DOPTIMIZER=/usr/bin/optipng [-DQUANTIZER=/usr/bin/pngquant] -P OptimizePages.cmake
# Pages the manifest marks "palette" (fully opaque road art only) are first stored with a 256-colour
# palette by QUANTIZER (lossy: tests/assets checks the colour error); then OPTIMIZER, optipng
# (seconds) or zopflipng (minutes, a few percent smaller), recompresses every page losslessly.
# A step of its own after the baker, so the web build, whose baker runs under node, gets the same pages.
get_filename_component(art_dir "${ATLAS}" DIRECTORY)
file(READ "${ATLAS}" manifest)
string(JSON page_count LENGTH "${manifest}" pages)
if(page_count EQUAL 0)
  message(FATAL_ERROR "${ATLAS} lists no atlas pages to recompress")
endif()
math(EXPR last "${page_count} - 1")
set(pages "")
set(palette_pages "")
foreach(i RANGE ${last})
  string(JSON file GET "${manifest}" pages ${i} file)
  string(JSON palette ERROR_VARIABLE no_palette GET "${manifest}" pages ${i} palette)
  list(APPEND pages "${art_dir}/${file}")
  if(NOT no_palette AND palette)
    list(APPEND palette_pages "${art_dir}/${file}")
  endif()
endforeach()

# Runs one command per page, all at once (the commands of one execute_process run concurrently).
function(run_on_pages tool)
  set(commands "")
  foreach(page IN LISTS ARGN)
    if(tool MATCHES "zopflipng")
      list(APPEND commands COMMAND "${tool}" -y --lossy_transparent "${page}" "${page}")
    elseif(tool MATCHES "pngquant")
      # No dithering: smaller and a lower peak error than dithered on this art; the palette
      # is chosen the same way on every run, so the build is repeatable.
      list(APPEND commands COMMAND "${tool}" --speed 1 --nofs --strip --force --ext .png 256 "${page}")
    else()
      list(APPEND commands COMMAND "${tool}" -o2 -quiet "${page}")
    endif()
  endforeach()
  execute_process(${commands} RESULTS_VARIABLE results OUTPUT_QUIET)
  foreach(page result IN ZIP_LISTS ARGN results)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${tool} failed on the atlas page ${page} (${result})")
    endif()
  endforeach()
endfunction()

if(palette_pages)
  if(NOT QUANTIZER)
    message(FATAL_ERROR "pages of ${ATLAS} are marked for a palette but no pngquant was found (apt-get install pngquant)")
  endif()
  run_on_pages("${QUANTIZER}" ${palette_pages})
endif()
if(OPTIMIZER)
  run_on_pages("${OPTIMIZER}" ${pages})
endif()

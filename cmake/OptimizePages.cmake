# Recompresses the atlas pages after the baker, all pages at the same time (run with cmake -P):
#   cmake -DATLAS=build/assets/art/atlas.json -DOPTIMIZER=/usr/bin/optipng [-DQUANTIZER=/usr/bin/pngquant]
#         [-DPALETTE_QUALITY=90] [-DOPTIMIZE_ONLY=ON] -P OptimizePages.cmake
# Pages the manifest marks "palette" (fully opaque road art only) are first stored with a 256-colour
# palette by QUANTIZER (lossy: tests/assets checks the colour error). With PALETTE_QUALITY the other
# pages are given a dithered 256-colour palette with alpha too, each only if pngquant reaches that
# quality (0-100) on it; a page it cannot (soft shadows, smoke and fire) keeps all its colours.
# Then OPTIMIZER, optipng (seconds) or zopflipng (minutes, a few percent smaller), recompresses
# every page losslessly; with OPTIMIZE_ONLY that is all it does (a second pass after other steps).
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
set(other_pages "")
foreach(i RANGE ${last})
  string(JSON file GET "${manifest}" pages ${i} file)
  string(JSON palette ERROR_VARIABLE no_palette GET "${manifest}" pages ${i} palette)
  list(APPEND pages "${art_dir}/${file}")
  if(NOT no_palette AND palette)
    list(APPEND palette_pages "${art_dir}/${file}")
  else()
    list(APPEND other_pages "${art_dir}/${file}")
  endif()
endforeach()

# Runs one command per page, all at once (the commands of one execute_process run concurrently),
# but zopflipng one page at a time: those commands are a pipeline, each one's output the next one's
# input, and zopflipng, which prints, dies of SIGPIPE when the one after it ends first.
# With run_quality set, pngquant gives each page a palette only if it reaches that quality.
function(run_on_pages tool)
  set(commands "")
  set(results "")
  foreach(page IN LISTS ARGN)
    if(tool MATCHES "zopflipng")
      execute_process(COMMAND "${tool}" -y --lossy_transparent "${page}" "${page}" RESULT_VARIABLE result OUTPUT_QUIET)
      list(APPEND results "${result}")
    elseif(tool MATCHES "pngquant" AND run_quality)
      # Dithered: on the art's large gradients (the home's sky) undithered colours show as rings.
      list(APPEND commands COMMAND "${tool}" --speed 1 --quality ${run_quality}-100 --strip --force --ext .png 256 "${page}")
    elseif(tool MATCHES "pngquant")
      # No dithering: smaller and a lower peak error than dithered on this art; the palette
      # is chosen the same way on every run, so the build is repeatable.
      list(APPEND commands COMMAND "${tool}" --speed 1 --nofs --strip --force --ext .png 256 "${page}")
    else()
      list(APPEND commands COMMAND "${tool}" -o2 -quiet "${page}")
    endif()
  endforeach()
  if(commands)
    execute_process(${commands} RESULTS_VARIABLE results OUTPUT_QUIET)
  endif()
  foreach(page result IN ZIP_LISTS ARGN results)
    # 99: pngquant could not reach the quality asked for, and left the page as it was.
    if(NOT result EQUAL 0 AND NOT (result EQUAL 99 AND run_quality))
      message(FATAL_ERROR "${tool} failed on the atlas page ${page} (${result})")
    endif()
  endforeach()
endfunction()

if(palette_pages AND NOT OPTIMIZE_ONLY)
  if(NOT QUANTIZER)
    message(FATAL_ERROR "pages of ${ATLAS} are marked for a palette but no pngquant was found (apt-get install pngquant)")
  endif()
  run_on_pages("${QUANTIZER}" ${palette_pages})
endif()
if(PALETTE_QUALITY AND other_pages AND NOT OPTIMIZE_ONLY)
  if(NOT QUANTIZER)
    message(FATAL_ERROR "PALETTE_QUALITY asks for palettes on the pages of ${ATLAS} but no pngquant was found (apt-get install pngquant)")
  endif()
  set(run_quality ${PALETTE_QUALITY})
  run_on_pages("${QUANTIZER}" ${other_pages})
  unset(run_quality)
endif()
if(OPTIMIZER)
  run_on_pages("${OPTIMIZER}" ${pages})
endif()

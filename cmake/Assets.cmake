# Game assets: bakes the SVG art to PNG, generates and compresses the sound clips, cuts the fonts
# to the game's glyphs, and copies scenes and the configuration into ${CMAKE_BINARY_DIR}/assets.
# Include it from the top-level CMakeLists.txt; it defines the target rb_assets (built by ALL) and
# the variables RB_ASSET_DIR (what the game reads and every build ships), RB_ART_MASTER_DIR (the
# art baked one PNG per SVG, which the atlas pages are packed from) and RB_SOUND_MASTER_DIR.

get_filename_component(RB_ROOT_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(RB_ASSET_SRC_DIR "${RB_ROOT_DIR}/assets")
set(RB_ASSET_DIR "${CMAKE_BINARY_DIR}/assets")

find_program(RB_RSVG_CONVERT rsvg-convert)
if(NOT RB_RSVG_CONVERT OR NOT EXISTS "${RB_RSVG_CONVERT}")
  unset(RB_RSVG_CONVERT CACHE)  # search again on the next configure, once it is installed
  message(FATAL_ERROR
    "rsvg-convert was not found, so the game's art cannot be baked from SVG to PNG. "
    "Install it with: apt-get install librsvg2-bin")
endif()

set(RB_ASSET_OUTPUTS "")

# Copies one file from the source assets into the build's assets, again whenever it changes.
function(rb_copy_asset src dst)
  get_filename_component(dst_dir "${dst}" DIRECTORY)
  add_custom_command(
    OUTPUT "${dst}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dst_dir}"
    COMMAND ${CMAKE_COMMAND} -E copy "${src}" "${dst}"
    DEPENDS "${src}"
    COMMENT "Copying asset ${dst}"
    VERBATIM)
  set(RB_ASSET_OUTPUTS ${RB_ASSET_OUTPUTS} "${dst}" PARENT_SCOPE)
endfunction()

# Build folders made before the loose art and the WAVs moved out of the assets would ship them still.
file(GLOB RB_STALE_ASSETS "${RB_ASSET_DIR}/art/*.png" "${RB_ASSET_DIR}/sounds/*.wav")
if(RB_STALE_ASSETS)
  file(REMOVE ${RB_STALE_ASSETS})
endif()

# --- Art: one bake per SVG, at the SVG's own pixel size, beside the assets ----------------------
# The game draws from the atlas pages only; the loose PNGs are the baker's input and the art
# tests' subject, so they stay out of what ships.
set(RB_ART_MASTER_DIR "${CMAKE_BINARY_DIR}/art-masters")
file(GLOB RB_ART_SVGS CONFIGURE_DEPENDS "${RB_ASSET_SRC_DIR}/art/*.svg")
file(MAKE_DIRECTORY "${RB_ASSET_DIR}/art" "${RB_ART_MASTER_DIR}")
foreach(svg IN LISTS RB_ART_SVGS)
  get_filename_component(name "${svg}" NAME_WE)
  set(png "${RB_ART_MASTER_DIR}/${name}.png")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND "${RB_RSVG_CONVERT}" --format=png --output "${png}" "${svg}"
    DEPENDS "${svg}"
    COMMENT "Baking art ${name}.png"
    VERBATIM)
  list(APPEND RB_ASSET_OUTPUTS "${png}")
endforeach()
if(EXISTS "${RB_ASSET_SRC_DIR}/art/sprites.json")
  rb_copy_asset("${RB_ASSET_SRC_DIR}/art/sprites.json" "${RB_ASSET_DIR}/art/sprites.json")
endif()

# --- Atlas pages: the baked sprites packed per scene, with their manifest art/atlas.json -------
# What ships is art/atlas.json and art/pages/*.png, and the same pages at half size for small
# views: art/atlas_half.json and art/pages_half/*.png (made from the full pages, not baked again).
if(EMSCRIPTEN)  # the web build's own stb and nlohmann targets (cmake/Web.cmake)
  add_library(PkgConfig::RB_ATLAS_STB ALIAS rb_stb)
else()
  find_package(nlohmann_json REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(RB_ATLAS_STB REQUIRED IMPORTED_TARGET stb)
endif()
add_library(rb_atlas_layout STATIC "${RB_ROOT_DIR}/tools/atlas/AtlasLayout.cpp" "${RB_ROOT_DIR}/tools/atlas/PaletteAlpha.cpp")
target_include_directories(rb_atlas_layout PUBLIC "${RB_ROOT_DIR}/tools/atlas")
target_link_libraries(rb_atlas_layout PRIVATE PkgConfig::RB_ATLAS_STB)
target_compile_features(rb_atlas_layout PUBLIC cxx_std_20)
add_executable(atlasbake "${RB_ROOT_DIR}/tools/atlas/main.cpp")
target_link_libraries(atlasbake PRIVATE rb_atlas_layout nlohmann_json::nlohmann_json)
if(RB_HOST_TOOL_LINK_OPTIONS)
  target_link_options(atlasbake PRIVATE ${RB_HOST_TOOL_LINK_OPTIONS})
endif()

# After the baker (cmake/OptimizePages.cmake): pages of road art marked "lossyPalette" in
# sprites.json get a 256-colour palette (pngquant), then every page is recompressed losslessly,
# with optipng by default (seconds) or zopflipng with RB_ART_MAX_COMPRESSION=ON (minutes; a few
# percent smaller). The half-size pages, for small views, also get palettes with alpha where
# pngquant reaches this quality, and `atlasbake --finish-half` keeps their opaque art opaque and
# the rest 6 bits a value (tests/assets holds their colour error).
set(RB_HALF_ART_PALETTE_QUALITY 90)
find_program(RB_PNG_QUANTIZER pngquant)
if(NOT RB_PNG_QUANTIZER OR NOT EXISTS "${RB_PNG_QUANTIZER}")
  unset(RB_PNG_QUANTIZER CACHE)
  message(FATAL_ERROR
    "pngquant was not found, so the road art's atlas pages cannot be cut down to their download size. "
    "Install it with: apt-get install pngquant")
endif()
option(RB_ART_MAX_COMPRESSION "Recompress atlas pages with zopflipng (slow, smallest)" OFF)
if(RB_ART_MAX_COMPRESSION)
  find_program(RB_PNG_OPTIMIZER zopflipng)
else()
  find_program(RB_PNG_OPTIMIZER optipng)
endif()
if(NOT RB_PNG_OPTIMIZER)
  message(STATUS "No PNG optimizer found (apt-get install optipng zopfli): atlas pages are only quantised")
endif()
# The half-size pages are small enough for zopflipng at every build (seconds; a sixteenth smaller).
find_program(RB_PNG_HALF_OPTIMIZER zopflipng)
if(NOT RB_PNG_HALF_OPTIMIZER)
  set(RB_PNG_HALF_OPTIMIZER "${RB_PNG_OPTIMIZER}")
endif()

set(RB_ATLAS_SCENES home.json race.json)   # the scenes by index; their parts are read through "include"
# Art that code draws in every scene (the simulated ad network's), whatever the scene files name.
set(RB_ATLAS_SHARED ad_banner ad_close ad_interstitial_bg ad_video_bg)
string(REPLACE ";" "," RB_ATLAS_SHARED_LIST "${RB_ATLAS_SHARED}")
# Art on pages of its own that the game keeps only while it can be drawn: each road map's tiles and
# each transition (the race keeps the current map's, the one coming, and lets passed ones go).
set(RB_ATLAS_APART road_1 road_1to2 road_2 road_2to3 road_3 road_3to4 road_4 road_4to1)
string(REPLACE ";" "," RB_ATLAS_APART_LIST "${RB_ATLAS_APART}")
file(GLOB RB_SCENE_SOURCES CONFIGURE_DEPENDS "${RB_ASSET_SRC_DIR}/scenes/*.json")
set(RB_ART_PNGS "")
foreach(svg IN LISTS RB_ART_SVGS)
  get_filename_component(name "${svg}" NAME_WE)
  list(APPEND RB_ART_PNGS "${RB_ART_MASTER_DIR}/${name}.png")
endforeach()
add_custom_command(
  OUTPUT "${RB_ASSET_DIR}/art/atlas.json"
  COMMAND atlasbake --shared "${RB_ATLAS_SHARED_LIST}" --apart "${RB_ATLAS_APART_LIST}" "${RB_ASSET_DIR}/art" "${RB_ASSET_SRC_DIR}/art/sprites.json"
          "${RB_ASSET_SRC_DIR}/scenes" ${RB_ATLAS_SCENES} -- ${RB_ART_PNGS}
  COMMAND ${CMAKE_COMMAND} -DATLAS=${RB_ASSET_DIR}/art/atlas.json -DQUANTIZER=${RB_PNG_QUANTIZER}
          -DOPTIMIZER=${RB_PNG_OPTIMIZER} -P "${RB_ROOT_DIR}/cmake/OptimizePages.cmake"
  COMMAND ${CMAKE_COMMAND} -DATLAS=${RB_ASSET_DIR}/art/atlas_half.json -DQUANTIZER=${RB_PNG_QUANTIZER}
          -DPALETTE_QUALITY=${RB_HALF_ART_PALETTE_QUALITY} -P "${RB_ROOT_DIR}/cmake/OptimizePages.cmake"
  COMMAND atlasbake --finish-half "${RB_ASSET_DIR}/art"
  COMMAND ${CMAKE_COMMAND} -DATLAS=${RB_ASSET_DIR}/art/atlas_half.json -DOPTIMIZE_ONLY=ON
          -DOPTIMIZER=${RB_PNG_HALF_OPTIMIZER} -P "${RB_ROOT_DIR}/cmake/OptimizePages.cmake"
  BYPRODUCTS "${RB_ASSET_DIR}/art/atlas_half.json"
  DEPENDS atlasbake ${RB_ART_PNGS} "${RB_ROOT_DIR}/cmake/OptimizePages.cmake" "${RB_ASSET_SRC_DIR}/art/sprites.json" ${RB_SCENE_SOURCES}
  COMMENT "Packing the art into atlas pages"
  VERBATIM)
list(APPEND RB_ASSET_OUTPUTS "${RB_ASSET_DIR}/art/atlas.json")

# --- Sounds: our own generator, run at build time ---------------------------------------------
add_library(rb_sfxgen_lib STATIC
  "${RB_ROOT_DIR}/tools/sfxgen/Synth.cpp"
  "${RB_ROOT_DIR}/tools/sfxgen/Clips.cpp"
  "${RB_ROOT_DIR}/tools/sfxgen/Wav.cpp")
target_include_directories(rb_sfxgen_lib PUBLIC "${RB_ROOT_DIR}/tools/sfxgen")
target_compile_features(rb_sfxgen_lib PUBLIC cxx_std_20)

add_executable(sfxgen "${RB_ROOT_DIR}/tools/sfxgen/main.cpp")
target_link_libraries(sfxgen PRIVATE rb_sfxgen_lib)
if(RB_HOST_TOOL_LINK_OPTIONS)
  target_link_options(sfxgen PRIVATE ${RB_HOST_TOOL_LINK_OPTIONS})
endif()

# The clip names the generator writes; keep in step with the clip table in tools/sfxgen/Clips.cpp
# (the generator refuses to run if they differ, and the asset tests check every file).
set(RB_SOUND_CLIPS
  count1 count2 engine_loop petrol_pickup impact brake start_jingle
  boom petrol_low pass_round gameover click superman truck_engine)
# The generator writes WAV masters into the build folder; the game gets each clip as Ogg Vorbis
# (about an eighth of the size), with exactly the masters' sample count, so a clip lasts as long
# in every build. The masters stay for the asset tests, which compare the two.
find_program(RB_OGGENC oggenc)
if(NOT RB_OGGENC OR NOT EXISTS "${RB_OGGENC}")
  unset(RB_OGGENC CACHE)
  message(FATAL_ERROR
    "oggenc was not found, so the game's sound clips cannot be compressed. "
    "Install it with: apt-get install vorbis-tools")
endif()
set(RB_SOUND_MASTER_DIR "${CMAKE_BINARY_DIR}/sound-masters")
set(RB_SOUND_MASTERS "")
set(RB_SOUND_FILES "")
foreach(clip IN LISTS RB_SOUND_CLIPS)
  list(APPEND RB_SOUND_MASTERS "${RB_SOUND_MASTER_DIR}/${clip}.wav")
endforeach()
add_custom_command(
  OUTPUT ${RB_SOUND_MASTERS}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${RB_SOUND_MASTER_DIR}"
  COMMAND sfxgen "${RB_SOUND_MASTER_DIR}" ${RB_SOUND_CLIPS}
  DEPENDS sfxgen
  COMMENT "Generating sound clips"
  VERBATIM)
file(MAKE_DIRECTORY "${RB_ASSET_DIR}/sounds")
foreach(clip IN LISTS RB_SOUND_CLIPS)
  set(ogg "${RB_ASSET_DIR}/sounds/${clip}.ogg")
  # Quality 1 (60 kbit/s nominal for these mono clips) keeps their loudness and loops (tests/assets)
  # and the page's data small: quality 4 made the clips a quarter larger. A fixed stream serial
  # keeps the build repeatable.
  add_custom_command(
    OUTPUT "${ogg}"
    COMMAND "${RB_OGGENC}" --quiet --quality=1 --serial=1 --output=${ogg} "${RB_SOUND_MASTER_DIR}/${clip}.wav"
    DEPENDS "${RB_SOUND_MASTER_DIR}/${clip}.wav"
    COMMENT "Compressing sound ${clip}.ogg"
    VERBATIM)
  list(APPEND RB_SOUND_FILES "${ogg}")
endforeach()
list(APPEND RB_ASSET_OUTPUTS ${RB_SOUND_FILES})

# --- Fonts: cut down to the glyphs the game draws ----------------------------------------------
# Every text the game draws (scene texts, and the numbers, units and messages built in code) is
# printable ASCII; the build keeps those glyphs, their metrics and kerning, and drops the rest
# (about a twentieth of the size). tools/check_font_glyphs.py fails the tests when a scene or code
# text needs a glyph outside this set: add its code point here.
set(RB_FONT_UNICODES "U+0020-007E")
find_program(RB_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND "${RB_SYSTEM_PYTHON}" -c "import fontTools.subset"
  RESULT_VARIABLE RB_FONTTOOLS_MISSING OUTPUT_QUIET ERROR_QUIET)
if(NOT RB_SYSTEM_PYTHON OR RB_FONTTOOLS_MISSING)
  unset(RB_SYSTEM_PYTHON CACHE)
  message(FATAL_ERROR
    "fontTools was not found for /usr/bin/python3, so the game's font cannot be cut to its glyphs. "
    "Install it with: apt-get install fonttools")
endif()
file(GLOB RB_FONT_TTFS CONFIGURE_DEPENDS "${RB_ASSET_SRC_DIR}/fonts/*.ttf")
file(MAKE_DIRECTORY "${RB_ASSET_DIR}/fonts")
foreach(ttf IN LISTS RB_FONT_TTFS)
  get_filename_component(name "${ttf}" NAME)
  set(out "${RB_ASSET_DIR}/fonts/${name}")
  # stb_truetype reads kerning from GPOS or the old kern table and ignores hinting: keep both
  # kerning forms, drop the hinting.
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${RB_SYSTEM_PYTHON}" -m fontTools.subset "${ttf}" --output-file=${out}
      --unicodes=${RB_FONT_UNICODES} --layout-features=* --legacy-kern --notdef-outline --no-hinting
    DEPENDS "${ttf}"
    COMMENT "Cutting font ${name} to the game's glyphs"
    VERBATIM)
  list(APPEND RB_ASSET_OUTPUTS "${out}")
endforeach()

# --- Font licences, scenes and configuration: copied as they are -------------------------------
file(GLOB_RECURSE RB_FONT_FILES CONFIGURE_DEPENDS RELATIVE "${RB_ASSET_SRC_DIR}"
  "${RB_ASSET_SRC_DIR}/fonts/*")
list(FILTER RB_FONT_FILES EXCLUDE REGEX "\\.ttf$")
file(GLOB_RECURSE RB_SCENE_FILES CONFIGURE_DEPENDS RELATIVE "${RB_ASSET_SRC_DIR}"
  "${RB_ASSET_SRC_DIR}/scenes/*")
file(GLOB RB_CONFIG_FILES CONFIGURE_DEPENDS RELATIVE "${RB_ASSET_SRC_DIR}"
  "${RB_ASSET_SRC_DIR}/config.json")
foreach(rel IN LISTS RB_FONT_FILES RB_SCENE_FILES RB_CONFIG_FILES)
  rb_copy_asset("${RB_ASSET_SRC_DIR}/${rel}" "${RB_ASSET_DIR}/${rel}")
endforeach()

# --- The game's icon: the window's (icon.png) and the desktop's sizes, from one SVG --------------
set(RB_ICON_SVG "${RB_ROOT_DIR}/dist/com.motorlane.roadbrawl.svg")
set(RB_ICON_SIZES 64 128 256)
set(RB_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
add_custom_command(
  OUTPUT "${RB_ASSET_DIR}/icon.png"
  COMMAND "${RB_RSVG_CONVERT}" --format=png --width=64 --height=64 --output "${RB_ASSET_DIR}/icon.png" "${RB_ICON_SVG}"
  DEPENDS "${RB_ICON_SVG}"
  COMMENT "Baking the window icon"
  VERBATIM)
list(APPEND RB_ASSET_OUTPUTS "${RB_ASSET_DIR}/icon.png")
foreach(size IN LISTS RB_ICON_SIZES)
  set(png "${RB_ICON_DIR}/${size}x${size}/apps/com.motorlane.roadbrawl.png")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${RB_ICON_DIR}/${size}x${size}/apps"
    COMMAND "${RB_RSVG_CONVERT}" --format=png --width=${size} --height=${size} --output "${png}" "${RB_ICON_SVG}"
    DEPENDS "${RB_ICON_SVG}"
    COMMENT "Baking the ${size}px desktop icon"
    VERBATIM)
  list(APPEND RB_ASSET_OUTPUTS "${png}")
endforeach()

add_custom_target(rb_assets ALL DEPENDS ${RB_ASSET_OUTPUTS})

# Game assets: bakes the SVG art to PNG, generates the sound clips and copies fonts, scenes and
# the configuration into ${CMAKE_BINARY_DIR}/assets. Include it from the top-level CMakeLists.txt;
# it defines the target rb_assets (built by ALL) and the variable RB_ASSET_DIR.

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

# --- Art: one bake per SVG, at the SVG's own pixel size ---------------------------------------
file(GLOB RB_ART_SVGS CONFIGURE_DEPENDS "${RB_ASSET_SRC_DIR}/art/*.svg")
file(MAKE_DIRECTORY "${RB_ASSET_DIR}/art")
foreach(svg IN LISTS RB_ART_SVGS)
  get_filename_component(name "${svg}" NAME_WE)
  set(png "${RB_ASSET_DIR}/art/${name}.png")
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

# --- Sounds: our own generator, run at build time ---------------------------------------------
add_library(rb_sfxgen_lib STATIC
  "${RB_ROOT_DIR}/tools/sfxgen/Synth.cpp"
  "${RB_ROOT_DIR}/tools/sfxgen/Clips.cpp"
  "${RB_ROOT_DIR}/tools/sfxgen/Wav.cpp")
target_include_directories(rb_sfxgen_lib PUBLIC "${RB_ROOT_DIR}/tools/sfxgen")
target_compile_features(rb_sfxgen_lib PUBLIC cxx_std_20)

add_executable(sfxgen "${RB_ROOT_DIR}/tools/sfxgen/main.cpp")
target_link_libraries(sfxgen PRIVATE rb_sfxgen_lib)

# The clip names the generator writes; keep in step with the clip table in tools/sfxgen/Clips.cpp
# (the generator refuses to run if they differ, and the asset tests check every file).
set(RB_SOUND_CLIPS
  count1 count2 engine_loop petrol_pickup impact brake start_jingle
  boom petrol_low pass_round gameover click superman truck_engine)
set(RB_SOUND_FILES "")
foreach(clip IN LISTS RB_SOUND_CLIPS)
  list(APPEND RB_SOUND_FILES "${RB_ASSET_DIR}/sounds/${clip}.wav")
endforeach()
add_custom_command(
  OUTPUT ${RB_SOUND_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${RB_ASSET_DIR}/sounds"
  COMMAND sfxgen "${RB_ASSET_DIR}/sounds" ${RB_SOUND_CLIPS}
  DEPENDS sfxgen
  COMMENT "Generating sound clips"
  VERBATIM)
list(APPEND RB_ASSET_OUTPUTS ${RB_SOUND_FILES})

# --- Fonts, scenes and configuration: copied as they are --------------------------------------
file(GLOB_RECURSE RB_FONT_FILES CONFIGURE_DEPENDS RELATIVE "${RB_ASSET_SRC_DIR}"
  "${RB_ASSET_SRC_DIR}/fonts/*")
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

# The browser build (emcmake cmake ... with the static libraries of tools/web/build_libs.sh
# on CMAKE_PREFIX_PATH): the game as slingfall.js + .wasm + .data beside our own page.

# The static builds name their targets NAME-static.
foreach(pair "SDL2::SDL2;SDL2::SDL2-static" "SDL2_image::SDL2_image;SDL2_image::SDL2_image-static"
             "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static" "SDL2_mixer::SDL2_mixer;SDL2_mixer::SDL2_mixer-static")
  list(GET pair 0 want)
  list(GET pair 1 have)
  if(NOT TARGET ${want} AND TARGET ${have})
    add_library(${want} INTERFACE IMPORTED)
    set_target_properties(${want} PROPERTIES INTERFACE_LINK_LIBRARIES ${have})
  endif()
endforeach()

# The linker that emcc drives is lld, which knows --whole-archive.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The toolchain's library has coroutines only as std::experimental, which its compiler
# accepts with a notice.
list(APPEND SLINGFALL_WARNINGS -Wno-deprecated-experimental-coroutine)

# Without threads in the page, C++ exceptions as JavaScript ones (the only kind this
# toolchain's libraries are built for).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The assets as the page downloads them: sounds as Ogg Vorbis instead of WAV.
set(SLINGFALL_WEB_ASSETS "${CMAKE_BINARY_DIR}/assets")
file(GLOB_RECURSE SLINGFALL_ASSET_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/assets.stamp"
  COMMAND "${CMAKE_SOURCE_DIR}/tools/web/stage_assets.sh" "${CMAKE_SOURCE_DIR}/assets" "${SLINGFALL_WEB_ASSETS}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/assets.stamp"
  DEPENDS ${SLINGFALL_ASSET_FILES} "${CMAKE_SOURCE_DIR}/tools/web/stage_assets.sh"
  COMMENT "Staging the assets for the browser")
add_custom_target(slingfall_web_assets DEPENDS "${CMAKE_BINARY_DIR}/assets.stamp")

function(slingfall_web_page target)
  add_dependencies(${target} slingfall_web_assets)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # CMake would double the '$' of these names on a command line; a response file keeps them.
  file(WRITE "${CMAKE_BINARY_DIR}/library_funcs.json" "[\"$autoResumeAudioContext\",\"$dynCall\"]")
  target_link_options(${target} PRIVATE
    -O2
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    -sEXPORTED_FUNCTIONS=_main
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json"
    -lidbfs.js
    "SHELL:--preload-file ${SLINGFALL_WEB_ASSETS}@/assets"
    "SHELL:--preload-file /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf@/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
  add_custom_command(
    OUTPUT "${CMAKE_BINARY_DIR}/index.html"
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_BINARY_DIR}/index.html"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html")
  add_custom_target(slingfall_web_page_file ALL DEPENDS "${CMAKE_BINARY_DIR}/index.html")
endfunction()

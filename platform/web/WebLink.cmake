# Links the game for the page: the assets it reads packed into one .data
# file (mounted at /assets), IndexedDB saves (saves.js), the page's entry
# points.
function(glimbrook_web_link target)
  set(stage ${PROJECT_BINARY_DIR}/web-assets)
  file(GLOB pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/pictures/*.svg)
  file(GLOB sounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/sounds/*.wav)
  file(GLOB pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/pages/*.html)
  set(files)
  foreach(f ${pictures})
    list(APPEND files "${f}|pictures")
  endforeach()
  foreach(f ${sounds})
    list(APPEND files "${f}|sounds")
  endforeach()
  foreach(f ${pages})
    list(APPEND files "${f}|pages")
  endforeach()
  list(APPEND files "${PROJECT_SOURCE_DIR}/assets/Resources/tessaroo/levelsData.json|Resources/tessaroo")
  # The game's two faces of DejaVu Sans (fonts-dejavu-core).
  foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
    find_file(font_${face} ${face} PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
    if(NOT font_${face})
      message(FATAL_ERROR "${face} not found: install fonts-dejavu-core")
    endif()
    list(APPEND files "${font_${face}}|fonts")
  endforeach()
  # Their licence ships beside them.
  list(APPEND files "${PROJECT_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt|fonts")

  set(staged)
  foreach(entry ${files})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 src)
    list(GET parts 1 dir)
    get_filename_component(name ${src} NAME)
    set(out ${stage}/${dir}/${name})
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out} DEPENDS ${src} VERBATIM)
    list(APPEND staged ${out})
  endforeach()
  add_custom_target(${target}_assets DEPENDS ${staged})
  add_dependencies(${target} ${target}_assets)

  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${staged};${CMAKE_CURRENT_FUNCTION_LIST_DIR}/link.rsp;${CMAKE_CURRENT_FUNCTION_LIST_DIR}/saves.js")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -lidbfs.js
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall
    "@${CMAKE_CURRENT_FUNCTION_LIST_DIR}/link.rsp"
    --post-js ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/saves.js
    --preload-file ${stage}@/assets)
endfunction()

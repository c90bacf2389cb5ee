# Links the game for the page: the assets its first screens read packed into
# one .data file (mounted at /assets), IndexedDB saves (saves.js), the page's
# entry points. What can come after the first frame is staged apart, one
# folder a package, under web-later/ (scripts/web packs each into a
# glimbrook-NAME.data the page fetches): "more" (the sounds, the CJK licence)
# and "ja", "zh-CN", "ko" (each language's face, fetched for it alone).
function(glimbrook_web_link target)
  set(stage ${PROJECT_BINARY_DIR}/web-assets)
  set(later ${PROJECT_BINARY_DIR}/web-later)
  # Files an older build staged for the first package that now come later.
  file(REMOVE_RECURSE ${stage}/sounds ${stage}/fonts/NotoSansCJK-Bold-cut.ttf ${stage}/fonts/LICENSE-NotoSansCJK.txt)
  file(GLOB pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/pictures/*.svg)
  file(GLOB sounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/sounds/*.wav)
  file(GLOB pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/pages/*.html)
  set(files)
  foreach(f ${pictures})
    list(APPEND files "${f}|pictures")
  endforeach()
  foreach(f ${sounds})
    list(APPEND files "${f}|@more/sounds")
  endforeach()
  foreach(f ${pages})
    list(APPEND files "${f}|pages")
  endforeach()
  list(APPEND files "${PROJECT_SOURCE_DIR}/assets/Resources/tessaroo/levelsData.json|Resources/tessaroo")
  list(APPEND files "${PROJECT_SOURCE_DIR}/assets/Resources/tessaroo/dailyPool.json|Resources/tessaroo")
  # The string tables, one a language.
  file(GLOB string_tables CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/Resources/strings/*.json)
  foreach(f ${string_tables})
    list(APPEND files "${f}|Resources/strings")
  endforeach()
  # The game's two faces of DejaVu Sans (fonts-dejavu-core), cut to the
  # glyphs of every text the game ships (scripts/cut-fonts.py reads them from
  # the code and the assets, so new texts are covered by the next build).
  set(fonts)
  set(cut)
  foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
    find_file(font_${face} ${face} PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
    if(NOT font_${face})
      message(FATAL_ERROR "${face} not found: install fonts-dejavu-core")
    endif()
    list(APPEND fonts ${font_${face}})
    list(APPEND cut ${stage}/fonts/${face})
  endforeach()
  # Their licence ships beside them.
  list(APPEND files "${PROJECT_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt|fonts")
  # Debian's python3 has Debian's fontTools, whatever python3 comes first on PATH.
  find_program(GLIMBROOK_FONT_PYTHON python3 PATHS /usr/bin NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT GLIMBROOK_FONT_PYTHON)
    find_program(GLIMBROOK_FONT_PYTHON python3 NO_CMAKE_FIND_ROOT_PATH)
  endif()
  execute_process(COMMAND ${GLIMBROOK_FONT_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE no_fonttools OUTPUT_QUIET ERROR_QUIET)
  if(no_fonttools)
    message(FATAL_ERROR "fontTools not found for ${GLIMBROOK_FONT_PYTHON}: install python3-fonttools")
  endif()
  file(GLOB_RECURSE shown_texts CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/engine/*.h
    ${PROJECT_SOURCE_DIR}/apps/*.cpp ${PROJECT_SOURCE_DIR}/apps/*.h ${PROJECT_SOURCE_DIR}/platform/*.cpp ${PROJECT_SOURCE_DIR}/platform/*.h
    ${PROJECT_SOURCE_DIR}/assets/*.json ${PROJECT_SOURCE_DIR}/assets/*.txt ${PROJECT_SOURCE_DIR}/assets/*.csv ${PROJECT_SOURCE_DIR}/assets/*.tsv
    ${PROJECT_SOURCE_DIR}/assets/*.po ${PROJECT_SOURCE_DIR}/assets/*.strings ${PROJECT_SOURCE_DIR}/assets/*.xml ${PROJECT_SOURCE_DIR}/assets/*.html
    ${PROJECT_SOURCE_DIR}/assets/*.yaml ${PROJECT_SOURCE_DIR}/assets/*.yml ${PROJECT_SOURCE_DIR}/assets/*.ini)
  set(cutter ${PROJECT_SOURCE_DIR}/scripts/cut-fonts.py)
  add_custom_command(OUTPUT ${cut}
    COMMAND ${GLIMBROOK_FONT_PYTHON} ${cutter} --root ${PROJECT_SOURCE_DIR} --out ${stage}/fonts ${fonts}
    DEPENDS ${fonts} ${cutter} ${shown_texts} VERBATIM)
  # Chinese, Japanese and Korean: Noto Sans CJK Bold (fonts-noto-cjk), one
  # cut a language in that language's glyph forms (its face of the
  # collection), holding the characters of its string table (and the
  # languages' names) that DejaVu lacks. The one weight keeps the download
  # small, and plain text takes it too. Debian's copyright file is its licence.
  find_file(font_cjk NotoSansCJK-Bold.ttc PATHS /usr/share/fonts/opentype/noto NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT font_cjk)
    message(FATAL_ERROR "NotoSansCJK-Bold.ttc not found: install fonts-noto-cjk")
  endif()
  set(strings_dir ${PROJECT_SOURCE_DIR}/assets/Resources/strings)
  foreach(lang_face ja:0 ko:1 zh-CN:2)
    string(REPLACE ":" ";" parts ${lang_face})
    list(GET parts 0 lang)
    list(GET parts 1 face)
    set(cjk_cut ${later}/${lang}/fonts/NotoSansCJK-Bold-${lang}.ttf)
    add_custom_command(OUTPUT ${cjk_cut}
      COMMAND ${GLIMBROOK_FONT_PYTHON} ${cutter} --root ${PROJECT_SOURCE_DIR} --out ${later}/${lang}/fonts --beyond ${font_DejaVuSans.ttf}
              "${font_cjk}#${face}=NotoSansCJK-Bold-${lang}.ttf" --texts ${strings_dir}/${lang}.json ${strings_dir}/languages.json
      DEPENDS ${font_cjk} ${cutter} ${strings_dir}/${lang}.json ${strings_dir}/languages.json VERBATIM)
    list(APPEND cut ${cjk_cut})
  endforeach()
  add_custom_command(OUTPUT ${later}/more/fonts/LICENSE-NotoSansCJK.txt
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-noto-cjk/copyright ${later}/more/fonts/LICENSE-NotoSansCJK.txt VERBATIM)
  list(APPEND cut ${later}/more/fonts/LICENSE-NotoSansCJK.txt)

  set(staged)
  foreach(entry ${files})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 src)
    list(GET parts 1 dir)
    get_filename_component(name ${src} NAME)
    if(dir MATCHES "^@([^/]+)/(.*)$")  # @PACKAGE/folder: staged for a later package
      set(out ${later}/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}/${name})
    else()
      set(out ${stage}/${dir}/${name})
    endif()
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out} DEPENDS ${src} VERBATIM)
    list(APPEND staged ${out})
  endforeach()
  list(APPEND staged ${cut})
  add_custom_target(${target}_assets DEPENDS ${staged})
  add_dependencies(${target} ${target}_assets)

  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${staged};${CMAKE_CURRENT_FUNCTION_LIST_DIR}/link.rsp;${CMAKE_CURRENT_FUNCTION_LIST_DIR}/saves.js;${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pictures.js")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -lidbfs.js
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall
    # The game asks for WebGL 1 only. Emscripten's guard against Safari
    # handing out a WebGL 2 context reads the WebGLRenderingContext global,
    # which a WebKit with WebGL off lacks: the page then stopped before the
    # software fallback could start.
    -sGL_WORKAROUND_SAFARI_GETCONTEXT_BUG=0
    # glimbrook.js.symbols (function index -> name) for scripts/wasm-report;
    # it is not shipped.
    --emit-symbol-map
    "@${CMAKE_CURRENT_FUNCTION_LIST_DIR}/link.rsp"
    "SHELL:--post-js ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/saves.js"
    "SHELL:--post-js ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pictures.js"
    --preload-file ${stage}@/assets)
endfunction()

# The layout editor's WebAssembly engine (built by scripts/build_editor.sh with emcmake):
# editor/engine.cpp on the composition set (keyvista_compose), with the settings-file
# reading that gives a user's colours and fonts and the recorded draw operations it hands
# the page (src/web/). Nothing of the input state.
add_executable(keyvista_engine editor/engine.cpp src/web/draw_ops.cpp src/web/json_text.cpp
  src/config/config_store.cpp src/config/settings_defaults.cpp src/config/live_settings.cpp src/config/colors.cpp
  src/config/optional_settings.cpp src/config/key_combination.cpp src/render/font_settings.cpp)
target_link_libraries(keyvista_engine PRIVATE keyvista_compose)
target_compile_options(keyvista_engine PRIVATE -Wall -Wextra)
set_target_properties(keyvista_engine PROPERTIES OUTPUT_NAME engine SUFFIX .js)
set(KEYVISTA_ENGINE_EXPORTS
  _malloc _free _kv_init _kv_open _kv_new _kv_document _kv_check _kv_frame _kv_settings
  _kv_set_rect _kv_move _kv_set_code _kv_set_flags _kv_set_label _kv_add_key _kv_duplicate _kv_delete
  _kv_set_canvas _kv_set_category _kv_set_file_name _kv_text _kv_text_size _kv_codes _kv_live_frame _kv_labels_of)
list(JOIN KEYVISTA_ENGINE_EXPORTS "," KEYVISTA_ENGINE_EXPORT_LIST)
# One file, wasm included: browsers refuse to fetch a .wasm beside a page opened from disk.
target_link_options(keyvista_engine PRIVATE -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=createKeyvistaEngine
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS=${KEYVISTA_ENGINE_EXPORT_LIST}
  -sEXPORTED_RUNTIME_METHODS=ccall,HEAPU8,UTF8ToString,stringToUTF8,lengthBytesUTF8)

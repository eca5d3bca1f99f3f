# The Windows program: the portable core plus the thin Win32 and Direct3D layers.
file(GLOB KEYVISTA_WIN32_SOURCES CONFIGURE_DEPENDS
  src/app/*_win32.cpp src/config/*_win32.cpp src/layout/*_win32.cpp src/input/*_win32.cpp
  src/render/*_win32.cpp src/render/*_d3d9.cpp src/ui/*_win32.cpp src/platform/system_library_win32.cpp
  src/stream/system_random_win32.cpp)
list(REMOVE_ITEM KEYVISTA_WIN32_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main_win32.cpp)

add_library(keyvista_win32 STATIC ${KEYVISTA_WIN32_SOURCES})
# Direct3D 9 and D3DX are loaded at run time from the system folder (render/system_dlls.h):
# Windows has no d3dx9_43.dll of its own, so the exe imports neither.
target_link_libraries(keyvista_win32 PUBLIC keyvista_core comctl32 comdlg32 shell32 advapi32 gdi32 user32 kernel32)
target_compile_definitions(keyvista_win32 PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
if(MSVC)
  target_compile_options(keyvista_win32 PRIVATE /W4)
else()
  target_compile_options(keyvista_win32 PRIVATE -Wall -Wextra)
endif()

add_executable(Keyvista WIN32 src/app/main_win32.cpp src/ui/resources.rc)
# The resource script embeds the manifest: rebuild it when that changes. MSVC would add a
# manifest of its own beside it.
set_source_files_properties(src/ui/resources.rc PROPERTIES OBJECT_DEPENDS
  "${CMAKE_SOURCE_DIR}/src/ui/keyvista.manifest;${CMAKE_SOURCE_DIR}/src/ui/keyvista.ico")
if(MSVC)
  target_link_options(Keyvista PRIVATE /MANIFEST:NO)
endif()
target_link_libraries(Keyvista PRIVATE keyvista_win32)
if(MINGW)
  target_link_options(Keyvista PRIVATE -municode)
endif()

# The browser source's page, embedded in the program: the page and its script, the shared
# painter (src/web/painter.js), and the engine (the WebAssembly build the layout editor uses, made here with
# scripts/build_editor.sh). No request is ever answered from the file system.
set(KEYVISTA_PAGE_ENGINE_DIR ${CMAKE_BINARY_DIR}/page-engine/editor)
file(GLOB_RECURSE KEYVISTA_PAGE_ENGINE_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/editor/engine.cpp)
add_custom_command(OUTPUT ${KEYVISTA_PAGE_ENGINE_DIR}/engine.js
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/build_editor.sh ${KEYVISTA_PAGE_ENGINE_DIR}
  DEPENDS ${KEYVISTA_PAGE_ENGINE_INPUTS} ${CMAKE_SOURCE_DIR}/scripts/build_editor.sh
  COMMENT "Building the engine for the browser source's page" VERBATIM)
set(KEYVISTA_PAGE_FILES
  =${CMAKE_SOURCE_DIR}/src/stream/page/overlay.html
  overlay.js=${CMAKE_SOURCE_DIR}/src/stream/page/overlay.js
  painter.js=${CMAKE_SOURCE_DIR}/src/web/painter.js
  engine.js=${KEYVISTA_PAGE_ENGINE_DIR}/engine.js)
set(KEYVISTA_PAGE_SOURCE ${CMAKE_BINARY_DIR}/stream_page_files.cpp)
set(KEYVISTA_PAGE_PATHS ${KEYVISTA_PAGE_FILES})
list(TRANSFORM KEYVISTA_PAGE_PATHS REPLACE "^[^=]*=" "")
add_custom_command(OUTPUT ${KEYVISTA_PAGE_SOURCE}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/embed_files.py ${KEYVISTA_PAGE_SOURCE} ${KEYVISTA_PAGE_FILES}
  DEPENDS ${KEYVISTA_PAGE_PATHS} ${CMAKE_SOURCE_DIR}/tools/embed_files.py VERBATIM)
target_sources(keyvista_win32 PRIVATE ${KEYVISTA_PAGE_SOURCE})

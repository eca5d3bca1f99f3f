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

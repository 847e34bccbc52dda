# The stand-in structure program: its portable core (tools/vug/core), the
# command-line search vugq and, for Windows, vug.exe.
file(GLOB vug_core CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/vug/core/*.cpp)
add_library(vugcore STATIC ${vug_core})
target_link_libraries(vugcore PUBLIC qvxtools)
add_executable(vugq ${CMAKE_SOURCE_DIR}/tools/vug/vugq.cpp)
target_link_libraries(vugq PRIVATE vugcore)
if(WIN32)
  file(GLOB vug_win32 CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/vug/win32/*.cpp)
  add_executable(vug WIN32 ${vug_win32})
  target_link_libraries(vug PRIVATE vugcore ${QVX_WIN})
endif()
# The builder writes the library's search cache (BASE.vgs).
target_link_libraries(qvxbuild PRIVATE vugcore)
if(QVX_STATIC_TOOLS)
  target_link_options(vugq PRIVATE -static)
endif()

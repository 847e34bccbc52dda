# Windows-only parts: the Win32 layer, the language DLL and the program.
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/resources")

file(GLOB plat_win CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
add_library(qvxwin STATIC ${QVX_WIN_SOURCES} ${plat_win})
target_include_directories(qvxwin PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(qvxwin PUBLIC qvxcore comdlg32 gdi32 user32 kernel32 winspool shell32 advapi32 comctl32)

# Resource-only language DLL.
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/lang/wylengl32.rc)
  file(GLOB_RECURSE lang_deps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.inc ${CMAKE_SOURCE_DIR}/resources/lang/*.rc)
  add_library(wylengl32 SHARED ${CMAKE_SOURCE_DIR}/resources/lang/wylengl32.rc)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/lang/wylengl32.rc PROPERTIES OBJECT_DEPENDS "${lang_deps}")
  set_target_properties(wylengl32 PROPERTIES PREFIX "" LINKER_LANGUAGE C)
  target_link_options(wylengl32 PRIVATE -nostdlib -Wl,--no-entry -Wl,-e,0)
endif()

# The program.
file(GLOB prog_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/shell/win32/main/*.cpp)
if(prog_src)
  set(prog_rc)
  if(EXISTS ${CMAKE_SOURCE_DIR}/resources/qvx.rc)
    set(prog_rc ${CMAKE_SOURCE_DIR}/resources/qvx.rc)
    file(GLOB own_deps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/own/*)
    set_source_files_properties(${prog_rc} PROPERTIES OBJECT_DEPENDS "${own_deps}")
  endif()
  add_executable(qvx WIN32 ${prog_src} ${prog_rc})
  target_link_libraries(qvx PRIVATE qvxwin)
  if(TARGET wylengl32)
    add_dependencies(qvx wylengl32)
  endif()
endif()

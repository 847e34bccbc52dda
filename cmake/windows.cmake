# Windows-only parts: the Win32 layer, the language DLL and the program.
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/resources")

# Each layer's win32/ folder is a library of its own: it links its portable
# layer and the win32 library of the layer below.
set(qvx_below_win "")
foreach(layer ${QVX_LAYERS})
  file(GLOB layer_win CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/win32/*.cpp)
  if(layer_win)
    add_library(qvx_${layer}_win32 STATIC ${layer_win})
    target_link_libraries(qvx_${layer}_win32 PUBLIC qvx_${layer} ${qvx_below_win})
  else()
    add_library(qvx_${layer}_win32 INTERFACE)
    target_link_libraries(qvx_${layer}_win32 INTERFACE qvx_${layer} ${qvx_below_win})
  endif()
  set(qvx_below_win qvx_${layer}_win32)
endforeach()
target_link_libraries(qvx_support_win32 PUBLIC comdlg32 gdi32 user32 kernel32 winspool shell32 advapi32 comctl32)
# The whole Windows program but its entry point.
set(QVX_WIN qvx_shell_win32)

# The program's icons, cursor and bitmap, drawn as text
# (resources/own/icons/*.txt), become the files the resource compiler reads
# from the build folder.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(qvx_icon_dir ${CMAKE_BINARY_DIR}/icons)
set(qvx_icons)
foreach(image cd_icon.ico page_icon.ico structure.ico hand.cur chevron.bmp bookmark.bmp)
  get_filename_component(icon ${image} NAME_WE)
  set(src ${CMAKE_SOURCE_DIR}/resources/own/icons/${icon}.txt)
  add_custom_command(OUTPUT ${qvx_icon_dir}/${image}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${qvx_icon_dir}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/resources/own/icons/txt2ico.py ${src} ${qvx_icon_dir}/${image}
    DEPENDS ${src} ${CMAKE_SOURCE_DIR}/resources/own/icons/txt2ico.py
    COMMENT "Drawing ${image}")
  list(APPEND qvx_icons ${qvx_icon_dir}/${image})
endforeach()
include(${CMAKE_SOURCE_DIR}/cmake/pictures.cmake)
add_custom_target(qvx_icons DEPENDS ${qvx_icons})
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${qvx_icon_dir}")

# Resource-only language DLL.
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/lang/wylengl32.rc)
  file(GLOB_RECURSE lang_deps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.inc ${CMAKE_SOURCE_DIR}/resources/lang/*.rc)
  add_library(wylengl32 SHARED ${CMAKE_SOURCE_DIR}/resources/lang/wylengl32.rc)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/lang/wylengl32.rc PROPERTIES OBJECT_DEPENDS "${lang_deps}")
  set_target_properties(wylengl32 PROPERTIES PREFIX "" LINKER_LANGUAGE C)
  target_link_options(wylengl32 PRIVATE -nostdlib -Wl,--entry,0 -Wl,--exclude-all-symbols)
  set_target_properties(wylengl32 PROPERTIES LINK_LIBRARIES "")
  set(CMAKE_C_STANDARD_LIBRARIES "")
endif()

# The change log resource, made from its text (QVX_OWN_RC: the program's own
# resources, also linked into the Windows tests).
set(changes_rc ${CMAKE_BINARY_DIR}/generated/changes.rc)
add_custom_command(OUTPUT ${changes_rc}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/resources/own/changes.txt -DOUT=${changes_rc}
          -P ${CMAKE_SOURCE_DIR}/cmake/changelog.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/own/changes.txt ${CMAKE_SOURCE_DIR}/cmake/changelog.cmake)
add_custom_target(qvx_changes DEPENDS ${changes_rc})
set(QVX_OWN_RC ${changes_rc})

# The program.
file(GLOB prog_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/shell/win32/main/*.cpp)
if(prog_src)
  set(prog_rc)
  if(EXISTS ${CMAKE_SOURCE_DIR}/resources/qvx.rc)
    set(prog_rc ${CMAKE_SOURCE_DIR}/resources/qvx.rc)
    file(GLOB own_deps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/own/*.inc)
    set_source_files_properties(${prog_rc} PROPERTIES OBJECT_DEPENDS "${own_deps};${qvx_icons}")
  endif()
  add_executable(qvx WIN32 ${prog_src} ${prog_rc} ${QVX_OWN_RC})
  add_dependencies(qvx qvx_icons)
  target_link_libraries(qvx PRIVATE ${QVX_WIN})
  if(TARGET wylengl32)
    add_dependencies(qvx wylengl32)
  endif()
endif()
include(${CMAKE_SOURCE_DIR}/cmake/qvxspec.cmake)

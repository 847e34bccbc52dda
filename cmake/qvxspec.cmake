# The special-symbol font qvxspec.ttf, built from its readable source with
# FontForge (Debian's python3 and python3-fontforge) and put beside the program.
find_program(QVX_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(QVX_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of DejaVuSans.ttf")
set(QVX_SPECIAL_FONT ${CMAKE_BINARY_DIR}/bin/qvxspec.ttf)
add_custom_command(
  OUTPUT ${QVX_SPECIAL_FONT}
  COMMAND ${QVX_SYSTEM_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/font/qvxspec.py
          ${CMAKE_SOURCE_DIR}/resources/font/qvxspec.txt ${QVX_SPECIAL_FONT} ${QVX_DEJAVU_DIR}
          ${CMAKE_BINARY_DIR}/qvxspec.log
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/font/qvxspec.py ${CMAKE_SOURCE_DIR}/resources/font/qvxspec.txt
  COMMENT "Building qvxspec.ttf")
add_custom_target(qvxspec ALL DEPENDS ${QVX_SPECIAL_FONT})

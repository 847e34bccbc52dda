# The tool-bar and browse-button pictures, drawn as text
# (resources/pictures/*.txt, listed in pictures.txt), become bitmap files and
# the resource script pictures.rc (included by resources/qvx.rc) in the build
# folder. Adds the script to qvx_icons, which the program's resources wait for.
set(qvx_picture_dir ${CMAKE_BINARY_DIR}/pictures)
file(GLOB qvx_picture_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/pictures/*.txt)
add_custom_command(OUTPUT ${qvx_picture_dir}/pictures.rc
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/resources/pictures/pic2bmp.py
          ${CMAKE_SOURCE_DIR}/resources/pictures/pictures.txt ${qvx_picture_dir}
  DEPENDS ${qvx_picture_src} ${CMAKE_SOURCE_DIR}/resources/pictures/pic2bmp.py
  COMMENT "Drawing the tool-bar pictures")
list(APPEND qvx_icons ${qvx_picture_dir}/pictures.rc)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${qvx_picture_dir}")

# mirendo_include_root(<target> <folder> [INTERFACE])
#
# Gives a library the include root of its own folder and nothing more: a
# folder in the build tree that holds one link, <folder> -> the source
# folder. "folder/File.h" then resolves for the library and for everything
# that links it, while the folders of layers above stay out of reach, so an
# include that points up the layer table (docs/architecture.md) does not
# compile. tests/architecture checks the include lines themselves as well.
function(mirendo_include_root target folder)
  cmake_parse_arguments(ARG "INTERFACE" "" "" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  if(ARG_INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# Adds every direct sub-folder of the current source folder that has a CMakeLists.txt,
# so a new module folder needs no edit of its parent. CONFIGURE_DEPENDS makes the next
# build notice a folder added since the last configure.
function(zq_add_subfolders)
  file(GLOB lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(child ${list_file} DIRECTORY)
    add_subdirectory(${child})
  endforeach()
endfunction()

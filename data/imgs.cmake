# The editor's interface pictures (palette grid and title), drawn by a small
# generator at build time, copied beside celwright and installed with it.
add_executable(make_imgs ${CMAKE_CURRENT_LIST_DIR}/make_imgs.cpp)
target_link_libraries(make_imgs PRIVATE flic)

set(CEL_IMGS_DIR ${CMAKE_BINARY_DIR}/data)
set(CEL_IMGS ${CEL_IMGS_DIR}/imgs1.fil ${CEL_IMGS_DIR}/imgs2.fil)
# celwright is built in editor/; the pictures go there too so the program
# finds them beside itself.
set(CEL_IMGS_EXE_DIR ${CMAKE_BINARY_DIR}/editor)
add_custom_command(
  OUTPUT ${CEL_IMGS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CEL_IMGS_DIR} ${CEL_IMGS_EXE_DIR}
  COMMAND make_imgs ${CEL_IMGS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CEL_IMGS} ${CEL_IMGS_EXE_DIR}
  DEPENDS make_imgs
  COMMENT "Drawing the interface pictures imgs1.fil and imgs2.fil")
add_custom_target(interface_images ALL DEPENDS ${CEL_IMGS})
install(FILES ${CEL_IMGS} DESTINATION ${CEL_DATA_DESTINATION})

# celwright is defined after this folder: tie it to the pictures once the
# whole project has been read.
function(cel_imgs_for_celwright)
  if(TARGET celwright)
    add_dependencies(celwright interface_images)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL cel_imgs_for_celwright)

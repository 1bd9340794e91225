# The example animation, drawn by a small generator with the flic writer at
# build time and installed with the programs.
add_executable(make_example ${CMAKE_CURRENT_LIST_DIR}/make_example.cpp)
target_link_libraries(make_example PRIVATE flic)

set(CEL_EXAMPLE_FLI ${CMAKE_BINARY_DIR}/data/example.fli)
add_custom_command(
  OUTPUT ${CEL_EXAMPLE_FLI}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
  COMMAND make_example ${CEL_EXAMPLE_FLI}
  DEPENDS make_example
  COMMENT "Drawing the example animation example.fli")
add_custom_target(example_fli ALL DEPENDS ${CEL_EXAMPLE_FLI})
install(FILES ${CEL_EXAMPLE_FLI} DESTINATION ${CEL_DATA_DESTINATION})

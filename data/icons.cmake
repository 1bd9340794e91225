# The desktop icons of celview and celwright, drawn at build time by a small
# generator at each size the icon theme keeps, and installed into it.
add_executable(make_icons ${CMAKE_CURRENT_LIST_DIR}/make_icons.cpp)
target_link_libraries(make_icons PRIVATE PNG::PNG)

set(CEL_ICON_SIZES 16 24 32 48 64 128 256)
set(CEL_ICONS_DIR ${CMAKE_BINARY_DIR}/data/icons)
set(CEL_ICONS "")
foreach(size ${CEL_ICON_SIZES})
  foreach(program celview celwright)
    set(icon ${CEL_ICONS_DIR}/${size}x${size}/apps/${program}.png)
    list(APPEND CEL_ICONS ${icon})
    install(FILES ${icon}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${CEL_ICONS}
  COMMAND make_icons ${CEL_ICONS_DIR} ${CEL_ICON_SIZES}
  DEPENDS make_icons
  COMMENT "Drawing the desktop icons")
add_custom_target(desktop_icons ALL DEPENDS ${CEL_ICONS})

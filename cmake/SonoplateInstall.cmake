# What `cmake --install` puts on a Linux desktop: the program, its desktop entry (the menu finds it there),
# its icon at every size the generator drew and its AppStream metadata. The program carries everything
# else it needs (content, pictures, fonts), so the install needs nothing of the build folder.
include (GNUInstallDirs)

# The desktop id names the entry, the icon and the metadata alike (reverse DNS of the program's domain).
set (SONOPLATE_APP_ID "com.example.sonoplate")
set (SONOPLATE_PROGRAM_NAME "SonoPlate")

install (TARGETS SonoPlate RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

set (desktop_dir "${PROJECT_BINARY_DIR}/desktop")
configure_file ("${PROJECT_SOURCE_DIR}/resources/desktop/sonoplate.desktop.in" "${desktop_dir}/${SONOPLATE_APP_ID}.desktop" @ONLY)
configure_file ("${PROJECT_SOURCE_DIR}/resources/desktop/sonoplate.metainfo.xml.in" "${desktop_dir}/${SONOPLATE_APP_ID}.metainfo.xml" @ONLY)
install (FILES "${desktop_dir}/${SONOPLATE_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install (FILES "${desktop_dir}/${SONOPLATE_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

foreach (size IN LISTS SONOPLATE_APP_ICON_SIZES)
    install (FILES "${SONOPLATE_APP_ICONS_DIR}/${size}x${size}/sonoplate.png"
             DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
             RENAME "${SONOPLATE_APP_ID}.png")
endforeach()

# Building the program draws the icons too, so an install after building the program alone finds them.
add_dependencies (SonoPlate sonoplate-app-icons)

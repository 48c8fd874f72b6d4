# Install in the freedesktop layout and package as a .deb (`make package`). The game finds its
# resources from the executable's place (bin/../share/lustrane/resources), so the tree moves.
include(GNUInstallDirs)

set(LUSTRANE_APP_ID io.lustrane.Lustrane)
set(LUSTRANE_ICON_SIZES 16 22 24 32 48 64 128 256 512)

install(TARGETS lustrane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS lustrane-remind RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/lustrane)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lustrane/resources
        PATTERN "README.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${LUSTRANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/desktop/${LUSTRANE_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/desktop/${LUSTRANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${LUSTRANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Theme icons rendered from the one SVG at build time.
set(icon_svg ${CMAKE_SOURCE_DIR}/resources/icons/lustrane.svg)
set(icon_pngs)
foreach(size ${LUSTRANE_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/lustrane.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND iconpng ${icon_svg} ${size} ${png}
    DEPENDS iconpng ${icon_svg} VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${icon_pngs})
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lustrane)
set(CPACK_PACKAGE_VENDOR "Lustrane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jewel match-3 puzzle with 5000 levels")
set(CPACK_PACKAGE_DESCRIPTION "Swap neighbouring jewels into lines of three or more on a 7 x 9 board:\n bombs, magic jewels, layers, locks and ice, ten world maps and a classic mode.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lustrane developers <games@lustrane.invalid>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://lustrane.invalid/")
# Libraries from dpkg-shlibdeps; the fonts and the bus are looked up at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-zenhei, fonts-tlwg-loma-ttf")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session, systemd")
set(CPACK_STRIP_FILES ON)
include(CPack)

# The desktop files as the software centres and menus read them.
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  add_test(NAME desktop.metainfo_validates
    COMMAND ${APPSTREAMCLI} validate --no-net ${CMAKE_BINARY_DIR}/desktop/${LUSTRANE_APP_ID}.metainfo.xml)
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop.entry_validates
    COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/desktop/${LUSTRANE_APP_ID}.desktop)
endif()

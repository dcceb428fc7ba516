# Installing the game like a desktop game: programs in bin, the game's data
# in share/quarnel, a menu entry with its icons and an AppStream record, and
# a Debian package made with CPack. Only a build made for the installed
# layout may be installed: a run-in-place game would look for config/ in
# whatever folder the player starts it from.
include(GNUInstallDirs)

set(QUARNEL_APP_ID org.quarnel.Quarnel)
set(QUARNEL_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/quarnel)



if(NOT QUARNEL_LAYOUT STREQUAL "installed")
  install(CODE "message(FATAL_ERROR \"This build runs in place; configure with -DQUARNEL_LAYOUT=installed to install it.\")")
endif()

install(TARGETS quarnel quarnel-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# config/ holds the hand-written tables and, after the build and
# tools/prepare_config.sh, the generated content and the fonts. The options
# file there is a developer's own, never shipped.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/config/ DESTINATION ${QUARNEL_DATA_INSTALL_DIR}
  PATTERN "text/options" EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QUARNEL_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QUARNEL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS QUARNEL_ICON_SIZES)
  install(FILES ${QUARNEL_ICON_DIR}/${size}/${QUARNEL_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Manual pages and the changelog go compressed, the reproducible way.
set(compressed_docs)
foreach(doc IN ITEMS quarnel.6 quarnel-tool.6 changelog)
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/${doc} > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc})
  list(APPEND compressed_docs ${compressed})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})
install(FILES ${CMAKE_BINARY_DIR}/packaging/quarnel.6.gz ${CMAKE_BINARY_DIR}/packaging/quarnel-tool.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnel)
set(CPACK_PACKAGE_VENDOR "Quarnel developers")
set(CPACK_PACKAGE_CONTACT "Quarnel developers <developers@quarnel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build space ships out of voxel blocks and fly inside them")
set(CPACK_PACKAGE_DESCRIPTION "As a person in a space suit floating near an asteroid, you build\nspace ships out of cubic blocks. Every block is drawn as a grid of\nsmall coloured voxels, turned to its facing and lit by nearby lamps and\nyour flashlight. Fly around your ship, land inside it and keep building.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

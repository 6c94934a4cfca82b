# `cmake --install`: the game in bin/, its modules in lib/roadbrawl/, its baked assets in share/roadbrawl/ (found from the
# executable's own place at run time), and the desktop entry, icons, AppStream data and man page.
include(GNUInstallDirs)

install(TARGETS roadbrawl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The network and desktop modules are private libraries of the game, as Debian keeps them.
foreach(module roadbrawl_net roadbrawl_desktop)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION ${RB_MODULE_INSTALL_DIR})
  endif()
endforeach()
install(DIRECTORY "${RB_ASSET_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/roadbrawl)
install(FILES "${RB_ROOT_DIR}/dist/com.motorlane.roadbrawl.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${RB_ROOT_DIR}/dist/com.motorlane.roadbrawl.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${RB_ICON_SVG}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS RB_ICON_SIZES)
  install(FILES "${RB_ICON_DIR}/${size}x${size}/apps/com.motorlane.roadbrawl.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES "${RB_ROOT_DIR}/dist/roadbrawl.6" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

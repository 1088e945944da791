# Installed: the game in bin/, its speed table in share/korval/ (the game reads it from the
# working directory, so the menu entry starts it there), the menu entry and the icon.

install(TARGETS korval RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/vysl.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/korval)
install(FILES ${KORVAL_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
set(KORVAL_DESKTOP_IN ${CMAKE_CURRENT_SOURCE_DIR}/data/korval.desktop.in)
install(CODE "
  set(KORVAL_BIN \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/korval\")
  set(KORVAL_DATA \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/korval\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/korval.desktop\")
  configure_file(\"${KORVAL_DESKTOP_IN}\" \"\${entry}\" @ONLY)
  message(STATUS \"Installing: \${entry}\")
")

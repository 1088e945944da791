# What `cmake --install` lays out, and so what the Debian package holds.
#
# Two shapes of the same files. Debian's games layout (the default for the /usr prefix, and the
# package's): the `korval` command in games/, the game binary in lib/games/korval/, the speed
# table in share/games/korval/. Any other prefix: the command in bin/, the binary in
# libexec/korval/, the table in share/korval/. The command is a launcher script that starts the
# binary in the folder with the table (packaging/korval.in); the menu entry, icons, metainfo,
# man page and docs sit in the usual share/ places in both shapes.

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(korval_games_default ON)
else()
  set(korval_games_default OFF)
endif()
option(KORVAL_GAMES_LAYOUT "Install in Debian's games layout (/usr/games, /usr/lib/games, /usr/share/games)"
       ${korval_games_default})
set(KORVAL_APP_ID "org.example.korval" CACHE STRING "AppStream component id (reverse DNS)")
set(KORVAL_HOMEPAGE "https://korval.example.org" CACHE STRING "Project home page; screenshots below it")
set(KORVAL_MAINTAINER "The KORVAL developers <korval@example.org>" CACHE STRING
    "Package maintainer, name <address>")

if(KORVAL_GAMES_LAYOUT)
  set(KORVAL_INSTALL_COMMANDDIR games)
  set(KORVAL_INSTALL_GAMEDIR lib/games/korval)
  set(KORVAL_INSTALL_TABLEDIR ${CMAKE_INSTALL_DATADIR}/games/korval)
else()
  set(KORVAL_INSTALL_COMMANDDIR ${CMAKE_INSTALL_BINDIR})
  set(KORVAL_INSTALL_GAMEDIR ${CMAKE_INSTALL_LIBEXECDIR}/korval)
  set(KORVAL_INSTALL_TABLEDIR ${CMAKE_INSTALL_DATADIR}/korval)
endif()
set(KORVAL_ICON_SIZES 16 32 48 64 128 256)
set(korval_pkg ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(korval_out ${CMAKE_CURRENT_BINARY_DIR}/installed)

# ---- The launcher: paths relative to itself, so a staged or moved tree works too ----
file(RELATIVE_PATH KORVAL_LAUNCHER_TO_PREFIX /p/${KORVAL_INSTALL_COMMANDDIR} /p)
set(KORVAL_GAME_IN_PREFIX ${KORVAL_INSTALL_GAMEDIR}/korval)
set(KORVAL_TABLE_DIR_IN_PREFIX ${KORVAL_INSTALL_TABLEDIR})
set(KORVAL_VERSION ${PROJECT_VERSION})
configure_file(${korval_pkg}/korval.in ${korval_out}/korval @ONLY)

# ---- The man page, the metainfo and the docs ----
set(KORVAL_TABLE_DIR ${CMAKE_INSTALL_PREFIX}/${KORVAL_INSTALL_TABLEDIR})
configure_file(${korval_pkg}/korval.6.in ${korval_out}/korval.6 @ONLY)
file(CONFIGURE OUTPUT ${korval_out}/korval-sim.6 CONTENT ".so man6/korval.6\n")
configure_file(${korval_pkg}/korval.metainfo.xml.in ${korval_out}/${KORVAL_APP_ID}.metainfo.xml @ONLY)
configure_file(${korval_pkg}/changelog.in ${korval_out}/changelog @ONLY)
# Debian wants them compressed, reproducibly (no name, no time stamp).
set(korval_gzipped)
foreach(name korval.6 korval-sim.6 changelog)
  add_custom_command(OUTPUT ${korval_out}/${name}.gz
                     COMMAND gzip -9nc ${korval_out}/${name} > ${korval_out}/${name}.gz
                     DEPENDS ${korval_out}/${name}
                     VERBATIM)
  list(APPEND korval_gzipped ${korval_out}/${name}.gz)
endforeach()
add_custom_target(korval-docs ALL DEPENDS ${korval_gzipped})

# ---- The icons, drawn by our own code at each size ----
set(korval_icons)
foreach(size ${KORVAL_ICON_SIZES})
  set(icon ${korval_out}/icons/${size}x${size}/korval.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${korval_out}/icons/${size}x${size}
                     COMMAND korval-make-icon ${icon} ${size}
                     DEPENDS korval-make-icon
                     COMMENT "Drawing the ${size} px icon")
  list(APPEND korval_icons ${icon})
endforeach()
add_custom_target(korval-icons ALL DEPENDS ${korval_icons})

# ---- Install rules ----
install(TARGETS korval RUNTIME DESTINATION ${KORVAL_INSTALL_GAMEDIR})
install(PROGRAMS ${korval_out}/korval DESTINATION ${KORVAL_INSTALL_COMMANDDIR})
install(TARGETS korval-sim RUNTIME DESTINATION ${KORVAL_INSTALL_COMMANDDIR})
install(FILES data/vysl.txt DESTINATION ${KORVAL_INSTALL_TABLEDIR})
foreach(size ${KORVAL_ICON_SIZES})
  install(FILES ${korval_out}/icons/${size}x${size}/korval.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${korval_out}/${KORVAL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${korval_out}/korval.6.gz ${korval_out}/korval-sim.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${korval_pkg}/copyright ${korval_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The menu entry names the command by its full path, which is known only at install time
# (`cmake --install --prefix` may move it).
set(KORVAL_DESKTOP_IN ${CMAKE_CURRENT_SOURCE_DIR}/data/korval.desktop.in)
install(CODE "
  set(KORVAL_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${KORVAL_INSTALL_COMMANDDIR}/korval\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/korval.desktop\")
  configure_file(\"${KORVAL_DESKTOP_IN}\" \"\${entry}\" @ONLY)
  file(CHMOD \"\${entry}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  message(STATUS \"Installing: \${entry}\")
")

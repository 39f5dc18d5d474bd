# The install tree: programs, desktop entry, icons, metainfo, man pages, completions, the
# language files and the package's copyright and changelog.
include(GNUInstallDirs)

set(HOPP_APP_ID io.github.hopp.Hopp)
set(HOPP_HOMEPAGE "https://hopp.example.org" CACHE STRING "Home page named in the AppStream metainfo")

install(TARGETS hopp hopp-find RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY data/lng/ DESTINATION ${CMAKE_INSTALL_DATADIR}/hopp/lng FILES_MATCHING PATTERN "*.lng")
install(FILES data/${HOPP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(data/${HOPP_APP_ID}.metainfo.xml.in ${HOPP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${HOPP_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons under their theme names, so the tray and the menus find them and a theme can replace
# them: scalable SVGs plus PNGs rendered at build time for the fixed sizes.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(hopp_icon_pngs)
foreach(name hopp hopp-busy)
  install(FILES data/icons/${name}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(side 16 22 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${side}x${side}/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${side}x${side}
      COMMAND ${RSVG_CONVERT} -w ${side} -h ${side} -o ${png} ${CMAKE_SOURCE_DIR}/data/icons/${name}.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/data/icons/${name}.svg VERBATIM)
    list(APPEND hopp_icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
  endforeach()
endforeach()

# Debian wants the changelog compressed without a time stamp (gzip -n).
find_program(GZIP gzip REQUIRED)
set(hopp_changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${hopp_changelog}
  COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/data/debian/changelog > ${hopp_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog VERBATIM)
set(hopp_man_pages)
foreach(page hopp.1 hopp-find.1)
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/data/man/${page} > ${gz}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/man/${page} VERBATIM)
  list(APPEND hopp_man_pages ${gz})
endforeach()
add_custom_target(hopp_install_data ALL DEPENDS ${hopp_icon_pngs} ${hopp_changelog} ${hopp_man_pages})

install(FILES ${hopp_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(program hopp hopp-find)
  install(FILES data/completions/${program}.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
  install(FILES data/completions/_${program} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
  install(FILES data/completions/${program}.fish
          DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
endforeach()
install(FILES data/debian/copyright ${hopp_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

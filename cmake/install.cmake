# What `cmake --install` puts on an office machine: the program, its message catalogues, its desktop
# entry and icon, the manual page and the documentation. The installation generator is a developer's tool: it is
# installed only on request (`cmake --install build --component tools`).
include(GNUInstallDirs)

install(TARGETS riapri RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS make-installation RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools EXCLUDE_FROM_ALL)

# The catalogues of the console's texts in other languages than English (cmake/translations.cmake).
install(DIRECTORY ${CMAKE_BINARY_DIR}/src/app/locale/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR})

install(FILES ${PROJECT_SOURCE_DIR}/data/riapri.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon is the calendar page the window draws, rendered at the hicolor theme's sizes.
add_executable(render-icon ${PROJECT_SOURCE_DIR}/tools/render_icon_main.cpp)
target_link_libraries(render-icon PRIVATE riapri_window)
set(icon_folder ${CMAKE_BINARY_DIR}/icons)
# Qt wants a private runtime folder and warns without one; a build has no login session to give it.
set(render_runtime ${CMAKE_BINARY_DIR}/render-runtime)
file(MAKE_DIRECTORY ${render_runtime})
file(CHMOD ${render_runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_custom_command(OUTPUT ${icon_folder}/hicolor/48x48/apps/riapri.png
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${render_runtime}
          $<TARGET_FILE:render-icon> ${icon_folder}
  DEPENDS render-icon
  COMMENT "Rendering the icon")
add_custom_target(riapri_icon ALL DEPENDS ${icon_folder}/hicolor/48x48/apps/riapri.png)
install(DIRECTORY ${icon_folder}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual page, with the years and the version of this build, compressed as Debian wants.
configure_file(${PROJECT_SOURCE_DIR}/data/riapri.1 ${CMAKE_BINARY_DIR}/man/riapri.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/riapri.1.gz
  COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/man/riapri.1
  DEPENDS ${CMAKE_BINARY_DIR}/man/riapri.1
  COMMENT "Compressing the manual page")
add_custom_target(riapri_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/man/riapri.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/man/riapri.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The README links its pages as docs/...: they keep that folder beside it.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/data/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/archive-format.md ${PROJECT_SOURCE_DIR}/docs/database-layer.md
              ${PROJECT_SOURCE_DIR}/docs/settings.md ${PROJECT_SOURCE_DIR}/docs/legacy-names.md
              ${PROJECT_SOURCE_DIR}/docs/architecture.md ${PROJECT_SOURCE_DIR}/docs/operations.md
              ${PROJECT_SOURCE_DIR}/docs/performance.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The changelog of a Debian native package: changelog.gz, compressed as Debian wants.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/debian/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(riapri_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

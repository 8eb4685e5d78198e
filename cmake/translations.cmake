# The catalogues of the program's own console texts, one per language of po/, compiled beside the
# program (where a build finds them) and installed where gettext looks for them.
include(GNUInstallDirs)
find_program(MSGFMT msgfmt REQUIRED)
file(GLOB catalogue_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(compiled_catalogues)
foreach(source ${catalogue_sources})
  get_filename_component(language ${source} NAME_WE)
  set(compiled ${CMAKE_BINARY_DIR}/src/app/locale/${language}/LC_MESSAGES/riapri.mo)
  add_custom_command(OUTPUT ${compiled}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/src/app/locale/${language}/LC_MESSAGES
    COMMAND ${MSGFMT} --check --output-file=${compiled} ${source}
    DEPENDS ${source}
    COMMENT "Compiling the ${language} message catalogue")
  list(APPEND compiled_catalogues ${compiled})
endforeach()
add_custom_target(riapri_catalogues ALL DEPENDS ${compiled_catalogues})
# The program finds them in the folder `locale` beside itself: built with it, always.
add_dependencies(riapri riapri_catalogues)

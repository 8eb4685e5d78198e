# The Debian package, made by `cpack -G DEB` in a build folder (scripts/package does it all).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME riapri)
if(RIAPRI_TEST_HOOKS)
  # A build with the test-only stop hooks is never to be mistaken for the release package.
  set(CPACK_PACKAGE_NAME riapri-test-hooks)
endif()
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "riapri")
set(CPACK_PACKAGE_CONTACT "riapri maintainers <riapri@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "riapri maintainers <riapri@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "opens the new fiscal year of the Struvia management suite")
# The long description; CPack puts the summary line above it and indents it as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "riapri opens the new fiscal year for every company of the Struvia suite, once a
year: a dated safety copy of the data folder, each company's new-year archive,
the closing year's stock recomputed from its movements, the new archive emptied
of last year's movements and documents with its counters reset, and one opening
stock movement per article. It has a window and an unattended mode.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the program links are found by dpkg-shlibdeps; the window also needs Qt's
# platform plugins, which no library of the program names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)

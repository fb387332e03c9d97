# A Debian package of the suite, made by CPack from the same install rules
# as `cmake --install`: `ninja -C build package` writes
# build/hebrewdrill_VERSION_ARCH.deb. The programs are stripped; the
# run-time dependencies of the dynamically linked ones are found by
# dpkg-shlibdeps from what they link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "settings editor, font loader and wait notice of a Hebrew vocabulary drill")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "drillset edits HEBREW.FIL, the settings of a Hebrew vocabulary drill: its\n\
menu panels, help pages, keyboard definitions (left to right or right to\n\
left), prompt lists and colours, on an 80x25 colour text screen in any\n\
UTF-8 terminal. fontload sends the drill's printer font to the printer;\n\
waitnote leaves a wait notice on the screen. drillsettings builds and shows\n\
settings files in a readable text form, draws their pictures and exchanges\n\
panels and help pages as ANSI art.")
set(CPACK_PACKAGE_CONTACT "Hebrew drill maintainers <maintainers@users.noreply.c-seed-9c436093.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The pictures are drawn in GNU Unifont, read from the unifont package's file.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS unifont)
include(CPack)

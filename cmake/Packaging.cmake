# Installs what a desktop needs next to the torvik executable (the menu entry,
# the AppStream data for software centres, the file type of scene files, the
# application icon in four sizes),
# the manual page, the changelog and the copyright, and describes the Debian
# package that `cpack -G DEB` builds from the install.
# Included from the top-level CMakeLists.txt when the window is built.
include(GNUInstallDirs)

set(TORVIK_DESKTOP_FILE ${PROJECT_SOURCE_DIR}/packaging/torvik.desktop)
set(TORVIK_METAINFO_FILE ${PROJECT_SOURCE_DIR}/packaging/torvik.metainfo.xml)
set(TORVIK_MIME_FILE ${PROJECT_SOURCE_DIR}/packaging/torvik.xml)
set(TORVIK_ICON_SOURCE ${PROJECT_SOURCE_DIR}/resources/torvik.xpm)
set(TORVIK_ICON_SIZES 32 64 128 256)

install(FILES ${TORVIK_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TORVIK_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Scene files (*.torvik): the desktop's MIME database learns the type from
# here; the desktop entry names it, so a double click opens the file.
install(FILES ${TORVIK_MIME_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The icon PNGs are drawn at build time from the same XPM the window uses,
# enlarged by whole pixels as the window's pictures are (form/pictures.h).
add_executable(xpm2png ${PROJECT_SOURCE_DIR}/packaging/xpm2png.cpp)
target_link_libraries(xpm2png PRIVATE form Qt6::Gui)

set(torvik_icon_pngs)
foreach(size IN LISTS TORVIK_ICON_SIZES)
  set(dir ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size})
  add_custom_command(
    OUTPUT ${dir}/torvik.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND xpm2png ${TORVIK_ICON_SOURCE} ${size} ${dir}/torvik.png
    DEPENDS xpm2png ${TORVIK_ICON_SOURCE}
    COMMENT "Drawing the ${size}x${size} application icon"
    VERBATIM)
  list(APPEND torvik_icon_pngs ${dir}/torvik.png)
  install(FILES ${dir}/torvik.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(torvik_icons ALL DEPENDS ${torvik_icon_pngs})

# The manual page and the changelog, compressed as Debian installs them (gzip
# at its best, without a name or a time stamp, so that every build gives the
# same bytes), and the copyright, which stays plain.
find_program(GZIP gzip REQUIRED)
set(TORVIK_MANUAL_FILE ${PROJECT_SOURCE_DIR}/packaging/torvik.1)
set(TORVIK_CHANGELOG_FILE ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(TORVIK_COPYRIGHT_FILE ${PROJECT_SOURCE_DIR}/packaging/copyright)
set(torvik_gzipped)
foreach(source IN ITEMS ${TORVIK_MANUAL_FILE} ${TORVIK_CHANGELOG_FILE})
  get_filename_component(name ${source} NAME)
  set(out ${PROJECT_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${PROJECT_BINARY_DIR}/packaging/${name}
    COMMAND ${GZIP} -9nf ${PROJECT_BINARY_DIR}/packaging/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND torvik_gzipped ${out})
endforeach()
add_custom_target(torvik_docs ALL DEPENDS ${torvik_gzipped})
install(FILES ${PROJECT_BINARY_DIR}/packaging/torvik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${TORVIK_COPYRIGHT_FILE}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. dpkg-shlibdeps finds the libraries the executable links
# (Qt, the C++ runtime, libc); the rest is what Qt and the window load at run
# time: the platform plugins that open a window on X11, Qt's own texts in
# Japanese (the input fields' menu), and the Japanese font the layout names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "A classroom simulator of charged particles. Pupils drag positron and
electron icons onto the upper half of the window, set the force constant
and the time step, and start the timer to watch the particles attract and
repel one another. The user interface is in Japanese.")
set(CPACK_PACKAGE_VENDOR "torvik developers")
set(CPACK_PACKAGE_CONTACT "torvik developers")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "torvik developers")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)  # not the build machine's
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-ipafont-gothic")
include(CPack)

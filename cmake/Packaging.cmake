# Debian packages of the installed program (`make package`, cpack -G DEB):
#   mirendo       the program, its camera libraries in its private folder
#                 /usr/lib/<multiarch>/mirendo, the desktop entry, the icons,
#                 the AppStream metainfo, mirendo-analyze (the picture
#                 analyses for scripts) and the man pages
#   mirendo-demo  the two camera simulators and `mirendo-demo`, which runs the
#                 program against one of them on the loopback address, with
#                 its menu entry
# Included before the subsystems, so every install() rule without a
# COMPONENT belongs to the program's package.

set(MIRENDO_APP_ID org.mirendo.Mirendo)
# Placeholder until the project has a public site: the metainfo's homepage
# and screenshot addresses and the package's Homepage field are built on it.
set(MIRENDO_HOMEPAGE "https://mirendo.example.org" CACHE STRING
    "Project homepage; the screenshots are published under <homepage>/screenshots")
set(MIRENDO_MAINTAINER "The Mirendo developers <maintainers@mirendo.example.org>")

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME mirendo)

set(_pkg_src ${CMAKE_SOURCE_DIR}/packaging)
set(_pkg_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_pkg_out})

# Desktop entry, icons (scalable and the sizes the hicolor theme expects) and
# the software-centre entry, all named by the program's id.
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${MIRENDO_APP_ID}.desktop
        DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/art/icon.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME ${MIRENDO_APP_ID}.svg)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/desktop/icons/ DESTINATION share/icons)
install(FILES ${CMAKE_SOURCE_DIR}/resources/art/icon_256.png
        DESTINATION share/icons/hicolor/256x256/apps RENAME ${MIRENDO_APP_ID}.png)
configure_file(${_pkg_src}/${MIRENDO_APP_ID}.metainfo.xml.in
               ${_pkg_out}/${MIRENDO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_pkg_out}/${MIRENDO_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# Debian wants changelogs and man pages compressed at the highest level and
# without a time stamp, so that rebuilds give the same bytes.
find_program(MIRENDO_GZIP gzip REQUIRED)
function(_mirendo_gzip source output)
  configure_file(${source} ${output}.src COPYONLY)
  execute_process(COMMAND ${MIRENDO_GZIP} -9 -n -c ${output}.src
                  OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

_mirendo_gzip(${_pkg_src}/changelog ${_pkg_out}/changelog.gz)
foreach(package mirendo mirendo-demo)
  if(package STREQUAL "mirendo")
    set(component mirendo)
  else()
    set(component demo)
  endif()
  install(FILES ${_pkg_src}/copyright ${_pkg_out}/changelog.gz
          DESTINATION share/doc/${package} COMPONENT ${component})
  _mirendo_gzip(${_pkg_src}/man/${package}.1 ${_pkg_out}/${package}.1.gz)
  install(FILES ${_pkg_out}/${package}.1.gz DESTINATION share/man/man1 COMPONENT ${component})
endforeach()
# mirendo-analyze, the picture analyses for scripts, comes with the program.
_mirendo_gzip(${_pkg_src}/man/mirendo-analyze.1 ${_pkg_out}/mirendo-analyze.1.gz)
install(FILES ${_pkg_out}/mirendo-analyze.1.gz DESTINATION share/man/man1 COMPONENT mirendo)
foreach(simulator mirendo-wifi-camsim mirendo-http-camsim)
  _mirendo_gzip(${_pkg_src}/man/${simulator}.1 ${_pkg_out}/${simulator}.1.gz)
  install(FILES ${_pkg_out}/${simulator}.1.gz DESTINATION share/man/man1 COMPONENT demo)
endforeach()
install(PROGRAMS ${_pkg_src}/mirendo-demo DESTINATION bin COMPONENT demo)
# Its menu entry (the icon is the program's, which it depends on).
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${MIRENDO_APP_ID}.Demo.desktop
        DESTINATION share/applications COMPONENT demo)

# --- CPack -----------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirendo)
set(CPACK_PACKAGE_VENDOR "The Mirendo developers")
set(CPACK_PACKAGE_CONTACT "${MIRENDO_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL mirendo demo)
# mirendo-demo runs the program: it depends on mirendo of the same version.
set(CPACK_COMPONENT_DEMO_DEPENDS mirendo)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MIRENDO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MIRENDO_HOMEPAGE}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Library dependencies come from dpkg-shlibdeps. The camera libraries are
# private: they stay in /usr/lib/<multiarch>/mirendo, found through the
# RUNPATH, with no shlibs file and no ldconfig call. (CPack adds ldconfig
# calls for libraries directly below /usr/lib/<folder>/, hence the
# multiarch folder rather than /usr/lib/mirendo.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_DEBIAN_MIRENDO_PACKAGE_NAME mirendo)
# Loaded by name at run time, so dpkg-shlibdeps cannot see them: the SVG
# image plugin draws every picture and button, the CJK fonts draw the
# Chinese and Korean texts.
set(CPACK_DEBIAN_MIRENDO_PACKAGE_DEPENDS "libqt6svg6, fonts-noto-cjk")
# The Wayland platform plugin (X11's is in libqt6gui6), more image formats
# for pictures a clinic brings, and a sound server for the shutter sound.
# Qt's translations put its own dialogs (print, page set-up, file) into
# the chosen language.
set(CPACK_DEBIAN_MIRENDO_PACKAGE_RECOMMENDS
    "qt6-wayland, qt6-image-formats-plugins, qt6-translations-l10n, pipewire-pulse | pulseaudio")
# The first line of each description is the package's synopsis (CPack
# prepends nothing while CPACK_PACKAGE_DESCRIPTION_SUMMARY keeps its default).
set(CPACK_DEBIAN_MIRENDO_DESCRIPTION
    "hair and scalp examination with a microscope camera
Mirendo is a desktop program for hair and scalp examination in salons and
trichology clinics. It shows the live picture of a hand-held microscope
camera with a millimetre scale, takes snapshots into the customer's folder,
measures hair density, diameter and length, types hair loss, compares
pictures, recommends products and prints every result as a report page. It
speaks Simplified Chinese, Traditional Chinese, English and Korean.

Each user's customers, pictures, databases and settings live in
~/.local/share/mirendo ($XDG_DATA_HOME/mirendo); removing the package leaves
them there.

USB cameras: the camera is a /dev/video* device of the group video, so
the user must be in that group: sudo adduser USER video, then log in again.
The camera's picture button is an input device (/dev/input/event*) that the
user must be able to read; where the desktop does not grant that to the
logged-in user, give the video group read access to it with a udev rule.
Wi-Fi and HTTP cameras need no such setup.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME mirendo-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION science)
set(CPACK_DEBIAN_DEMO_DESCRIPTION
    "camera simulators to try Mirendo without a camera
Two programs that play Mirendo's Wi-Fi and HTTP microscope cameras on a
loopback address (127.x.y.z) with a moving picture of a magnified scalp,
and mirendo-demo, which starts one of them and Mirendo on a demo data folder
of its own (~/.local/share/mirendo-demo) whose cameras point there. Nothing
leaves this machine. Useful for training and for trying the program; a
clinic with a real camera does not need this package.")

include(CPack)

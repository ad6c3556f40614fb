# make package: the .deb packages of the install components (dist/CMakeLists.txt), with their
# dependencies worked out from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME steady-drive)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Steady Drive developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D car-driving game: reach the finish before the collisions add up")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Steady Drive developers <steady-drive@example.com>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME steady-drive)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_DESCRIPTION "3D car-driving game: reach the finish before the collisions add up
 Pick a mode, one of its fifty levels and one of five cars, and drive from the
 spawn point to the finish arch before the collisions reach the level's limit.")
# Opened at run time, so not seen by dpkg-shlibdeps: the interface font, the GL library that
# libepoxy loads, and the GL driver that draws when no other is installed.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libgl1-mesa-dri")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME steady-drive-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION games)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "Steady Drive's tools for level designers and ad-feed operators
 xcry, levelmap and levelgen for level text, level maps and levels; meshgen and
 mediagen for the cars and media; adfeed for the cross-promotion ad feed.")
# The tools read the game's shared data (the level tables, presets) from its files.
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "steady-drive (= ${PROJECT_VERSION})")
include(CPack)

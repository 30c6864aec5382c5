# The game as a desktop program: where `cmake --install` puts everything, the
# build tree's marker, and the Debian package CPack makes of it.
#
#   bin/spider, bin/spider-deals
#   share/spider/            the build settings, the deals table and its lines,
#                            the localization files, the drawn art and the sounds
#   share/applications/      the desktop entry
#   share/metainfo/          the AppStream description
#   share/icons/hicolor/     the icon at every size spider-artgen draws, and scalable
#
# The game finds share/spider from its own executable (../share/spider), so the
# installed tree can be moved as a whole.
include(GNUInstallDirs)

set(SPIDER_APP_ID "org.example.spider")
set(SPIDER_DATA_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/spider")
set(SPIDER_ICON_SIZES 16 24 32 48 64 128 256 512)

# A game run from the build tree reads the source assets and the generated
# folder through this marker beside its programs (its tests and benchmarks lie
# one folder below). It is never installed.
file(WRITE "${CMAKE_BINARY_DIR}/spider-build-tree.txt"
  "# Where the game run from this build tree finds its assets and generated files.\n"
  "assets=${SPIDER_ASSET_DIR}\n"
  "generated=${SPIDER_GENERATED_DIR}\n")

install(TARGETS spider RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
if(TARGET spider-deals)
  install(TARGETS spider-deals RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()

install(FILES "${SPIDER_ASSET_DIR}/config/settings.json" DESTINATION "${SPIDER_DATA_INSTALL_DIR}/config")
install(FILES "${SPIDER_ASSET_DIR}/deals/backUpDeals.txt" "${SPIDER_ASSET_DIR}/deals/backUpDeals.lines.txt"
  DESTINATION "${SPIDER_DATA_INSTALL_DIR}/deals")
install(DIRECTORY "${SPIDER_ASSET_DIR}/localization/" DESTINATION "${SPIDER_DATA_INSTALL_DIR}/localization"
  FILES_MATCHING PATTERN "*.json")
install(DIRECTORY "${SPIDER_GENERATED_DIR}/art/" DESTINATION "${SPIDER_DATA_INSTALL_DIR}/art")
install(DIRECTORY "${SPIDER_GENERATED_DIR}/sounds/" DESTINATION "${SPIDER_DATA_INSTALL_DIR}/sounds"
  FILES_MATCHING PATTERN "*.wav")

set(spider_packaging "${CMAKE_SOURCE_DIR}/packaging")
install(FILES "${spider_packaging}/${SPIDER_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${spider_packaging}/${SPIDER_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size IN LISTS SPIDER_ICON_SIZES)
  install(FILES "${SPIDER_GENERATED_DIR}/art/icon/spider-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME "${SPIDER_APP_ID}.png")
endforeach()
install(FILES "${SPIDER_GENERATED_DIR}/art/icon/spider.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" RENAME "${SPIDER_APP_ID}.svg")

# ---- the Debian package (scripts/package.sh) ----
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "spider")
set(CPACK_PACKAGE_VENDOR "Kestrune")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Kestrune <support@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Spider solitaire card game")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.example.org/spider/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# Under the summary line, the long description (one argument: a CMake list
# would join its lines with semicolons).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two packs of cards dealt onto ten columns: build runs from king to ace in
one suit to clear them from the table. One, two or four suits, undo, hints,
statistics and player progress; the easiest games come from a table of deals
proven winnable.")
# The libraries the programs link, found by dpkg-shlibdeps (dpkg-dev); the
# fonts the game draws its texts with are read from the system.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)

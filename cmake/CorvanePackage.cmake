# Installing Corvane where the freedesktop conventions put things, and the
# Debian package made from that install (cpack -G DEB, scripts/package.sh).
#
#   bin/corvane                     the program
#   libexec/corvane/                the helpers it starts (found from bin/)
#   lib/<arch>/corvane/             the speech library, ggml and ggml's processor
#                                   modules, private to the program (its run path)
#   share/corvane/fonts/            the bundled IBM Plex faces
#   share/corvane/shortcuts/        the scripts the shortcuts settings offer
#   share/corvane/help/             the help the permission steps' fix-it links open
#   share/applications, share/metainfo, share/dbus-1/services, share/icons/hicolor
#       (data/CMakeLists.txt)
#
# Everything is in the "corvane" component: the third-party sources built
# into the programs install nothing of their own into the package, only the
# shared parts of the speech library below.
include(GNUInstallDirs)

install(TARGETS corvane RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT corvane)
install(TARGETS whisper ggml ggml-base LIBRARY DESTINATION "${CORVANE_SPEECH_MODULES_INSTALL_DIR}"
  COMPONENT corvane NAMELINK_SKIP)
install(TARGETS ${CORVANE_SPEECH_CPU_MODULES} LIBRARY DESTINATION "${CORVANE_SPEECH_MODULES_INSTALL_DIR}"
  COMPONENT corvane)
file(RELATIVE_PATH _corvane_private_libs "${CMAKE_INSTALL_FULL_BINDIR}" "${CORVANE_SPEECH_MODULES_INSTALL_FULL_DIR}")
set_target_properties(corvane PROPERTIES INSTALL_RPATH "$ORIGIN/${_corvane_private_libs}")
install(TARGETS corvane-command-helper corvane-watch-helper
  RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/corvane" COMPONENT corvane)
install(DIRECTORY "${CORVANE_FONTS_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/corvane/fonts"
  COMPONENT corvane FILES_MATCHING PATTERN "*.ttf" PATTERN "*.txt" PATTERN "LICENSE*" PATTERN "OFL*")
# Each script beside its one-line summary; the scripts keep their execute bit.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/shortcuts/" DESTINATION "${CMAKE_INSTALL_DATADIR}/corvane/shortcuts"
  COMPONENT corvane USE_SOURCE_PERMISSIONS)

install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/help/" DESTINATION "${CMAKE_INSTALL_DATADIR}/corvane/help"
  COMPONENT corvane)

include(cmake/CorvaneDebianDocs.cmake)

# D-Bus starts the program where this install puts it: the path is written
# when installing (a package build installs under /usr whatever the build
# folder was configured with).
install(CODE "
  set(service \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services/com.norrik.Corvane.service\")
  file(WRITE \"\${service}\" \"[D-BUS Service]\\nName=com.norrik.Corvane\\nExec=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/corvane\\n\")
  message(STATUS \"Installing: \${service}\")" COMPONENT corvane)

# Installing (and so packing) takes what the install rules name, not every
# target of the build: scripts/package.sh builds only those.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
# Installed as `cmake --install` does (DESTDIR), so the install-time paths
# above are the package's own; a package is made for /usr whatever this
# build folder was configured with (scripts/check-package.sh).
set(CPACK_SET_DESTDIR ON)
# The programs and libraries are packed without their debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR Norrik)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turns speech into a searchable library of transcripts")
set(CPACK_PACKAGE_DESCRIPTION
  "Corvane records meetings, voice memos and dictations, imports audio and\nvideo files, and turns them into transcripts kept in a local library that\ncan be searched, edited and exported.")
set(CPACK_PACKAGE_CONTACT "Norrik <corvane@norrik.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Corvane;corvane;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://norrik.invalid/corvane")
# The shared libraries the programs link come from dpkg-shlibdeps; the Qt
# Quick modules and plugins are loaded at run time and named here, and so is
# the colour emoji font the language sheet draws its flags with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# FFmpeg's libraries are opened on first use, so dpkg-shlibdeps does not see
# them: named here at the major versions the program was built against.
set(_corvane_ffmpeg_packages "")
foreach(_module IN ITEMS libavformat libavcodec libavutil libswresample)
  string(REGEX MATCH "^[0-9]+" _major "${FFMPEG_${_module}_VERSION}")
  string(APPEND _corvane_ffmpeg_packages "${_module}${_major}, ")
endforeach()
string(REGEX MATCH "^[0-9]+" _major "${FFMPEG_FILTER_VERSION}")
string(APPEND _corvane_ffmpeg_packages "libavfilter${_major}, ")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "${_corvane_ffmpeg_packages}qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-dialogs, qml6-module-qtquick-window, qml6-module-qtquick-shapes, qml6-module-qtqml-workerscript, qml6-module-qtmultimedia, qt6-qpa-plugins, libqt6sql6-sqlite, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, gstreamer1.0-plugins-good, pulseaudio-utils")
include(CPack)

if(CORVANE_BUILD_TESTS)
  # The package a distribution would take: packed from this build for /usr,
  # then lintian, which fails on any error.
  add_test(NAME debian_package_lintian
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/check-package.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(debian_package_lintian PROPERTIES LABELS "Install" TIMEOUT 600
    RESOURCE_LOCK corvane_build_tree)
endif()

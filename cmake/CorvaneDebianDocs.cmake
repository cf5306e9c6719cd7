# The package's documentation folder as Debian's policy asks for it:
# share/doc/corvane/copyright (machine-readable, with the full text of every
# licence of what the package carries: ours, whisper.cpp and ggml, the IBM
# Plex fonts, the Phosphor icons built into the program) and changelog.gz.

set(_corvane_doc_dir "${CMAKE_BINARY_DIR}/package-doc")
file(MAKE_DIRECTORY "${_corvane_doc_dir}")

# A licence text as a copyright file's paragraph body: every line indented by
# one space, an empty line as " .".
function(_corvane_license_body file out)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "The licence ${file} is missing: run scripts/fetch-third-party.sh again")
  endif()
  file(READ "${file}" text)
  string(REGEX REPLACE "[\r\n]+$" "" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(body "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" stripped)
    if(stripped STREQUAL "")
      string(APPEND body " .\n")
    else()
      string(APPEND body " ${line}\n")
    endif()
  endforeach()
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

_corvane_license_body("${PROJECT_SOURCE_DIR}/LICENSE" _corvane_license_own)
_corvane_license_body("${CORVANE_WHISPER_DIR}/LICENSE" _corvane_license_whisper)
_corvane_license_body("${CORVANE_FONTS_DIR}/OFL.txt" _corvane_license_fonts)
_corvane_license_body("${PROJECT_SOURCE_DIR}/third_party/icons/LICENSE" _corvane_license_icons)

file(CONFIGURE OUTPUT "${_corvane_doc_dir}/copyright" @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Corvane
Upstream-Contact: Norrik <corvane@norrik.invalid>

Files: *
Copyright: 2026 Norrik
License: Expat

Files: usr/bin/corvane
Copyright: 2026 Norrik
 2023 Phosphor Icons
License: Expat and Expat-Phosphor
Comment: The symbols the program draws are the Phosphor icons, built into it.

Files: usr/lib/*/corvane/*
Copyright: 2023-2026 The ggml authors
License: Expat-ggml
Comment: whisper.cpp and ggml: the speech library and its processor modules.

Files: usr/share/corvane/fonts/*
Copyright: 2017 IBM Corp. with Reserved Font Name \"Plex\"
License: OFL-1.1

License: Expat
@_corvane_license_own@
License: Expat-Phosphor
@_corvane_license_icons@
License: Expat-ggml
@_corvane_license_whisper@
License: OFL-1.1
@_corvane_license_fonts@")

set(_corvane_changelog "${_corvane_doc_dir}/changelog.gz")
add_custom_command(OUTPUT "${_corvane_changelog}"
  COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/data/changelog" > "${_corvane_changelog}"
  DEPENDS "${PROJECT_SOURCE_DIR}/data/changelog"
  COMMENT "Compressing the package's changelog")
add_custom_target(corvane_package_doc ALL DEPENDS "${_corvane_changelog}")

install(FILES "${_corvane_doc_dir}/copyright" "${_corvane_changelog}"
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/corvane" COMPONENT corvane)

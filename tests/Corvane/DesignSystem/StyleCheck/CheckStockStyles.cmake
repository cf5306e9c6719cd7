# Fails when a QML file imports a stock Qt Quick Controls style
# (QtQuick.Controls.Basic, .Fusion, .Material, ...) or a C++ file picks a
# style of its own, outside the allow-list: every control draws in the
# design system's style, which installDesignSystem selects for the process.
#
#   cmake -DSOURCE_ROOT=<repository> -DALLOW_LIST=<file> -P CheckStockStyles.cmake
#
# The allow-list holds one path (relative to the repository) per line, then
# `#` and why that file may; blank lines and lines starting with `#` are
# comments.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_ROOT OR NOT ALLOW_LIST)
  message(FATAL_ERROR "SOURCE_ROOT and ALLOW_LIST are required")
endif()

set(allowed "")
file(STRINGS "${ALLOW_LIST}" lines)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([^ \t#]+)[ \t]*#[ \t]*[^ \t]")
    message(FATAL_ERROR "Allow-list line without a reason: ${line}")
  endif()
  list(APPEND allowed "${CMAKE_MATCH_1}")
endforeach()

set(styles "Basic|Fusion|Material|Universal|Imagine|macOS|iOS|Windows|FluentWinUI3")
set(offences "")
file(GLOB_RECURSE qml_files RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/src/*.qml" "${SOURCE_ROOT}/tests/*.qml")
foreach(path IN LISTS qml_files)
  file(STRINGS "${SOURCE_ROOT}/${path}" hits REGEX "^[ \t]*import[ \t]+QtQuick\\.Controls\\.(${styles})([ \t.;]|$)")
  if(hits AND NOT path IN_LIST allowed)
    list(GET hits 0 first)
    string(STRIP "${first}" first)
    list(APPEND offences "${path}: ${first}")
  endif()
endforeach()

file(GLOB_RECURSE cpp_files RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/src/*.cpp" "${SOURCE_ROOT}/src/*.h"
     "${SOURCE_ROOT}/tests/*.cpp" "${SOURCE_ROOT}/tests/*.h")
foreach(path IN LISTS cpp_files)
  if(path STREQUAL "src/Corvane/DesignSystem/DesignSystemEngine.cpp")
    continue()
  endif()
  file(STRINGS "${SOURCE_ROOT}/${path}" hits REGEX "QQuickStyle::setStyle|QQuickStyle::setFallbackStyle|QT_QUICK_CONTROLS_STYLE")
  if(hits AND NOT path IN_LIST allowed)
    list(GET hits 0 first)
    string(STRIP "${first}" first)
    list(APPEND offences "${path}: ${first}")
  endif()
endforeach()

if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Stock control styles outside the allow-list (${ALLOW_LIST}):\n  ${text}")
endif()
message(STATUS "No stock control style outside the allow-list")

# Fails when a control could draw in a stock look, outside the allow-list:
# - a QML file imports a stock Qt Quick Controls style (QtQuick.Controls.Basic,
#   .Fusion, .Material, ...);
# - a QML file declares a Qt Quick Controls control the design system's style
#   does not draw (the style falls back to Basic for those, e.g. TabBar), by
#   its plain name or through an import alias other than the templates';
# - a QML file declares a stock message, colour or font dialog (confirmations
#   are StudioConfirmation; only the desktop's file and folder pickers come
#   from QtQuick.Dialogs);
# - a C++ file picks a style of its own, holds QML text that imports a stock
#   style, or makes a QML engine or view and never calls installDesignSystem,
#   which selects the design system's style;
# - a build or script file (CMake, shell, desktop entry) picks a style
#   through the environment.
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

# Every visual control of Qt Quick Controls. The ones without a file of the
# same name in the design system come from the Basic style.
set(controls
  ApplicationWindow BusyIndicator Button Calendar CheckBox CheckDelegate ComboBox DayOfWeekRow DelayButton Dial
  Dialog DialogButtonBox Drawer Frame GroupBox HorizontalHeaderView ItemDelegate Label Menu MenuBar MenuBarItem
  MenuItem MenuSeparator MonthGrid Page PageIndicator Pane Popup ProgressBar RadioButton RadioDelegate RangeSlider
  RoundButton ScrollBar ScrollIndicator ScrollView SearchField SelectionRectangle Slider SpinBox SplitView
  SwipeDelegate Switch SwitchDelegate TabBar TabButton TextArea TextField ToolBar ToolButton ToolSeparator ToolTip
  TreeViewDelegate Tumbler VerticalHeaderView WeekNumberColumn)
set(unstyled "")
foreach(control IN LISTS controls)
  if(NOT EXISTS "${SOURCE_ROOT}/src/Corvane/DesignSystem/${control}.qml")
    list(APPEND unstyled "${control}")
  endif()
endforeach()
list(JOIN unstyled "|" unstyled_pattern)
set(stock_dialogs "MessageDialog|ColorDialog|FontDialog")
file(GLOB_RECURSE screen_files RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/src/*.qml")
foreach(path IN LISTS screen_files)
  if(path IN_LIST allowed)
    continue()
  endif()
  # A declaration is the type's name before "{", not a property or a
  # template ("T.TabBar") of the same name.
  file(STRINGS "${SOURCE_ROOT}/${path}" hits
       REGEX "(^|[^A-Za-z0-9_.])(${unstyled_pattern}|${stock_dialogs})[ \t]*\\{")
  if(hits)
    list(GET hits 0 first)
    string(STRIP "${first}" first)
    list(APPEND offences "${path}: a control the design system does not draw: ${first}")
  endif()
  # The same through an alias ("import QtQuick.Controls as C", then
  # "C.TabBar {"): only the templates' own aliases may qualify such a name.
  file(STRINGS "${SOURCE_ROOT}/${path}" template_imports REGEX "^[ \t]*import[ \t]+QtQuick\\.Templates[ \t0-9.]*as[ \t]+[A-Za-z_]")
  set(template_aliases "")
  foreach(line IN LISTS template_imports)
    if(line MATCHES "as[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND template_aliases "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(STRINGS "${SOURCE_ROOT}/${path}" qualified
       REGEX "(^|[^A-Za-z0-9_.])[A-Za-z_][A-Za-z0-9_]*\\.(${unstyled_pattern}|${stock_dialogs})[ \t]*\\{")
  foreach(line IN LISTS qualified)
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\.(${unstyled_pattern}|${stock_dialogs})[ \t]*\\{" uses "${line}")
    foreach(use IN LISTS uses)
      string(REGEX REPLACE "\\..*" "" alias "${use}")
      if(NOT alias IN_LIST template_aliases)
        string(STRIP "${line}" line)
        list(APPEND offences "${path}: a control the design system does not draw: ${line}")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE cpp_files RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/src/*.cpp" "${SOURCE_ROOT}/src/*.h"
     "${SOURCE_ROOT}/tests/*.cpp" "${SOURCE_ROOT}/tests/*.h" "${SOURCE_ROOT}/bench/*.cpp" "${SOURCE_ROOT}/bench/*.h"
     "${SOURCE_ROOT}/tools/*.cpp")
foreach(path IN LISTS cpp_files)
  if(path STREQUAL "src/Corvane/DesignSystem/DesignSystemEngine.cpp")
    continue()
  endif()
  if(path IN_LIST allowed)
    continue()
  endif()
  file(STRINGS "${SOURCE_ROOT}/${path}" hits
       REGEX "QQuickStyle::setStyle|QQuickStyle::setFallbackStyle|QT_QUICK_CONTROLS_STYLE|QT_QUICK_CONTROLS_FALLBACK_STYLE|import[ \t]+QtQuick\\.Controls\\.(${styles})([ \t.;\\]|$)")
  if(hits)
    list(GET hits 0 first)
    string(STRIP "${first}" first)
    list(APPEND offences "${path}: ${first}")
  endif()
  # A program that shows QML makes its engine (or a view that holds one);
  # the style is chosen where the design system is installed in it.
  file(STRINGS "${SOURCE_ROOT}/${path}" engines
       REGEX "(QQmlApplicationEngine|QQmlEngine|QQuickView|QQuickWidget)[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[;({]|new[ \t]+(QQmlApplicationEngine|QQmlEngine|QQuickView|QQuickWidget)|make_unique<(QQmlApplicationEngine|QQmlEngine|QQuickView|QQuickWidget)>")
  if(engines)
    file(STRINGS "${SOURCE_ROOT}/${path}" installs REGEX "installDesignSystem[ \t]*\\(")
    if(NOT installs)
      list(GET engines 0 first)
      string(STRIP "${first}" first)
      list(APPEND offences "${path}: a QML engine without installDesignSystem: ${first}")
    endif()
  endif()
endforeach()
# Build and script files that would hand a style to every program they start.
file(GLOB_RECURSE build_files RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/CMakeLists.txt" "${SOURCE_ROOT}/cmake/*"
     "${SOURCE_ROOT}/src/*CMakeLists.txt" "${SOURCE_ROOT}/tests/*CMakeLists.txt" "${SOURCE_ROOT}/bench/*CMakeLists.txt"
     "${SOURCE_ROOT}/tools/*CMakeLists.txt" "${SOURCE_ROOT}/scripts/*" "${SOURCE_ROOT}/data/*.desktop"
     "${SOURCE_ROOT}/data/*.desktop.in")
foreach(path IN LISTS build_files)
  if(path IN_LIST allowed)
    continue()
  endif()
  file(STRINGS "${SOURCE_ROOT}/${path}" hits REGEX "QT_QUICK_CONTROLS_STYLE|QT_QUICK_CONTROLS_FALLBACK_STYLE")
  if(hits)
    list(GET hits 0 first)
    string(STRIP "${first}" first)
    list(APPEND offences "${path}: a style chosen by the environment: ${first}")
  endif()
endforeach()
file(GLOB_RECURSE conf_files RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/src/*qtquickcontrols2.conf")
foreach(path IN LISTS conf_files)
  if(NOT path IN_LIST allowed)
    list(APPEND offences "${path}: a style chosen by configuration file")
  endif()
endforeach()

if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Stock control styles outside the allow-list (${ALLOW_LIST}):\n  ${text}")
endif()
message(STATUS "No stock control style outside the allow-list")

# Proves the stock-style check catches what it is for: each case writes one
# file into an empty tree (beside a design system that draws Button only) and
# expects the check to fail naming it, or to pass.
#
#   cmake -DCHECK=<CheckStockStyles.cmake> -DWORK_DIR=<empty folder> -P CheckStockStylesCases.cmake
cmake_minimum_required(VERSION 3.25)

# name | file | text | expected ("fails" or "passes"); no ";" in a row, it
# would split the list.
set(cases
  "basic import|src/A/View.qml|import QtQuick.Controls.Basic\nItem {}|fails"
  "unstyled control|src/A/View.qml|import QtQuick.Controls\nItem { TabBar { } }|fails"
  "stock message dialog|src/A/View.qml|import QtQuick.Dialogs\nMessageDialog {\n}|fails"
  "styled control|src/A/View.qml|import QtQuick.Controls\nButton {\n    text: \"Go\"\n}|passes"
  "template of an unstyled control|src/A/View.qml|import QtQuick.Templates as T\nT.TabBar {}|passes"
  "folder picker|src/A/View.qml|import QtQuick.Dialogs\nFolderDialog {}|passes"
  "engine without the style|src/A/main.cpp|int main() { QQmlApplicationEngine engine{} }|fails"
  "engine with the style|src/A/main.cpp|int main() { QQmlEngine engine{} installDesignSystem(engine, nullptr) }|passes"
  "style by name|src/A/main.cpp|void f() { QQuickStyle::setStyle(\"Fusion\") }|fails"
  "style by configuration|src/A/qtquickcontrols2.conf|Style=Material|fails"
  "unstyled control through an alias|src/A/View.qml|import QtQuick.Controls as C\nItem { C.TabBar { } }|fails"
  "template alias of another name|src/A/View.qml|import QtQuick.Templates as Templates\nTemplates.TabBar {}|passes"
  "stock style in QML text|tests/A/ViewTest.cpp|auto qml = \"import QtQuick.Controls.Fusion\\nItem {}\"|fails"
  "style by the environment|tests/A/CMakeLists.txt|set_tests_properties(a PROPERTIES ENVIRONMENT QT_QUICK_CONTROLS_STYLE=Basic)|fails"
  "style by a script|scripts/run.sh|export QT_QUICK_CONTROLS_STYLE=Material|fails")

set(failures "")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 text)
  list(GET fields 3 expected)
  set(root "${WORK_DIR}/case")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/src/Corvane/DesignSystem/Button.qml" "import QtQuick.Templates as T\nT.Button {}\n")
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE "${root}/${file}" "${text}\n")
  file(WRITE "${root}/allow-list.txt" "# none\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_ROOT=${root} -DALLOW_LIST=${root}/allow-list.txt -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "fails")
    if(result EQUAL 0 OR NOT err MATCHES "${file}")
      list(APPEND failures "${name}: expected the check to fail naming ${file}, got ${result}: ${err}")
    endif()
    # The same file on the allow-list passes.
    file(WRITE "${root}/allow-list.txt" "${file} # allowed in this case\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_ROOT=${root} -DALLOW_LIST=${root}/allow-list.txt -P "${CHECK}"
                    RESULT_VARIABLE result ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
      list(APPEND failures "${name}: allow-listed, still failed: ${err}")
    endif()
  elseif(NOT result EQUAL 0)
    list(APPEND failures "${name}: expected the check to pass, got: ${err}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}/case")

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The stock-style check missed:\n  ${text}")
endif()
message(STATUS "The stock-style check caught every case")

# Helpers every area uses, so adding a file never means editing a list.
#
#   corvane_add_library(<Name> [RECURSE] [LIBS <targets>...] [PRIVATE_LIBS <targets>...])
#       Target corvane_<name>: every .cpp/.h in the calling folder (and below, with
#       RECURSE, skipping subfolders that have their own CMakeLists.txt).
#       Includes are rooted at src/: #include "Platform/RawEnum.h".
#       LIBS are part of the library's headers and reach its dependants;
#       PRIVATE_LIBS are used only in its .cpp files (the third-party
#       libraries behind src/Platform), so their include paths and definitions
#       stay out of every other target.
#
#   corvane_add_tests(<Name> LABELS <labels>... [RECURSE] [LIBS <targets>...])
#       Test executable test_<name> from the calling folder, linked with the test
#       support library (its own main), each GoogleTest case registered with CTest
#       and labelled.
#
#   corvane_add_subdirectories(<dir> [EXCLUDE <names>...])
#       Adds every direct subfolder of <dir> that holds a CMakeLists.txt.

function(corvane_add_subdirectories dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(child IN_LIST ARG_EXCLUDE)
      continue()
    endif()
    if(IS_DIRECTORY "${dir}/${child}" AND EXISTS "${dir}/${child}/CMakeLists.txt")
      add_subdirectory("${dir}/${child}")
    endif()
  endforeach()
endfunction()

function(_corvane_collect_sources out recurse)
  set(dir "${CMAKE_CURRENT_SOURCE_DIR}")
  if(recurse)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
    # Subfolders with their own CMakeLists.txt build their own target.
    file(GLOB_RECURSE nested CONFIGURE_DEPENDS "${dir}/*/CMakeLists.txt")
    foreach(cm IN LISTS nested)
      get_filename_component(sub "${cm}" DIRECTORY)
      list(FILTER files EXCLUDE REGEX "^${sub}/")
    endforeach()
  else()
    file(GLOB files CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# ---- precompiled headers ----------------------------------------------------
# The Qt and standard headers that nearly every file includes are compiled
# once per kind of object and reused by every target: one header for
# libraries (position-independent code) and one for programs (-fPIE), since
# the compiler refuses a precompiled header made with the other setting.
# Only headers that our own code does not change belong here. Configure with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check that every file includes
# what it uses.
set(CORVANE_PRECOMPILED_HEADERS
  <algorithm> <chrono> <cstdint> <functional> <map> <memory> <optional> <set> <string> <string_view>
  <unordered_map> <utility> <variant> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString> <QStringList> <QUrl> <QUuid>
  <QVariant>)

function(_corvane_add_precompiled_header_target name type)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
  if(type STREQUAL "PROGRAM")
    file(WRITE "${source}" "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL "${source}")
  else()
    file(WRITE "${source}" "")
    add_library(${name} OBJECT "${source}")
  endif()
  # The same definitions as every target that reuses it (a different value
  # of one the headers read would make the compiler ignore it).
  target_link_libraries(${name} PRIVATE Qt6::Core)
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  target_precompile_headers(${name} PRIVATE ${CORVANE_PRECOMPILED_HEADERS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

function(_corvane_use_precompiled_headers target from)
  if(NOT TARGET ${from})
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()

function(corvane_add_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  string(TOLOWER "${name}" lower)
  _corvane_collect_sources(sources ${ARG_RECURSE})
  if(NOT sources)
    # A new area before its first file: keep the target so dependants link.
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/corvane_${lower}_empty.cpp" "")
    set(sources "${CMAKE_CURRENT_BINARY_DIR}/corvane_${lower}_empty.cpp")
  endif()
  add_library(corvane_${lower} STATIC ${sources})
  target_include_directories(corvane_${lower} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(corvane_${lower} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_definitions(corvane_${lower} PUBLIC QT_NO_KEYWORDS)
  # A library without dependencies is plain C++ and does not see Qt.
  if(ARG_LIBS)
    _corvane_use_precompiled_headers(corvane_${lower} corvane_pch_library)
  endif()
endfunction()

function(corvane_add_tests name)
  # RESOURCE_LOCK names a resource shared by the whole test run (a well-known
  # D-Bus name, the X root window) so ctest never runs two of its tests at once.
  cmake_parse_arguments(ARG "RECURSE" "RESOURCE_LOCK" "LABELS;LIBS" ${ARGN})
  string(TOLOWER "${name}" lower)
  _corvane_collect_sources(sources ${ARG_RECURSE})
  add_executable(test_${lower} ${sources})
  target_link_libraries(test_${lower} PRIVATE corvane_test_main corvane_test_support ${ARG_LIBS})
  _corvane_use_precompiled_headers(test_${lower} corvane_pch_program)
  if(NOT ARG_LABELS)
    set(ARG_LABELS "${name}")
  endif()
  set(extra_properties)
  if(ARG_RESOURCE_LOCK)
    set(extra_properties RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(test_${lower}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 240 ${extra_properties})
endfunction()

function(corvane_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  # main() comes from bench/support: a Qt application around the usual run.
  target_link_libraries(bench_${name} PRIVATE corvane_bench_main benchmark::benchmark ${ARG_LIBS})
endfunction()

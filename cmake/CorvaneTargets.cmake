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
#   corvane_add_tests(<Name> LABELS <labels>... [RECURSE] [LIBS <targets>...]
#                     [RESOURCE_LOCK <name> | LOCKED_TESTS <regex> [CLIPBOARD_TESTS <regex>]]
#                     [ENVIRONMENT <VAR=value>...])
#       Test executable test_<name> from the calling folder, linked with the test
#       support library (its own main), each GoogleTest case registered with CTest
#       and labelled. RESOURCE_LOCK makes every test of it take the lock;
#       LOCKED_TESTS only the tests whose names match (they take the
#       "desktop-session" resource). "desktop-session" is no lock: each of its
#       tests gets a desktop of its own (CORVANE_DESKTOP_SESSION_TEST_PROPERTIES).
#       CLIPBOARD_TESTS: of the others (those on the run's shared display), the
#       ones whose names match put something on the display's clipboard and read
#       it back; they take the "test-display-clipboard" lock, one at a time
#       (TestMain fails a test on the shared display that owns the clipboard
#       without it).
#
#   corvane_add_test_folder(<Program> LABELS <labels>... [RECURSE] [LIBS <targets>...]
#                           [RESOURCE_LOCK <name>] [ENVIRONMENT <VAR=value>...])
#       The calling folder's files join test_<program>, one executable for the
#       folders of an area instead of one each (the first folder that names it
#       makes it, in its own build folder). The folder's tests keep their own
#       labels, lock and environment: when CTest reads the program's tests,
#       each test suite takes those of the folder whose file defines it
#       (cmake/CorvaneTestFolders.cmake). Libraries and definitions are the
#       whole program's, so packages a folder links are found in the top
#       CMakeLists.txt (a target found in the folder is not seen where the
#       program was made). Every test process loads all the program's shared
#       libraries: folders that link the media libraries (FFmpeg brings some
#       150) share a program of their own.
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
# libraries (position-independent code) and one for the test programs (-fPIE,
# plus GoogleTest), since the compiler refuses a precompiled header made with
# the other setting. (Qt adds -fPIC to every target that links it, which
# overrides -fPIE, so the test support libraries reuse the programs' one.)
# Only headers that our own code does not change belong here. Configure with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check that every file includes
# what it uses.
set(CORVANE_PRECOMPILED_HEADERS
  <algorithm> <chrono> <cstdint> <functional> <map> <memory> <optional> <set> <string> <string_view>
  <unordered_map> <utility> <variant> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString> <QStringList> <QUrl> <QUuid>
  <QVariant>)

# The test programs' header adds GoogleTest, which almost every test file
# includes. (QtTest's headers stay out: they read QT_TESTCASE_BUILDDIR, which
# differs from one test target to the next.)
set(CORVANE_TEST_PRECOMPILED_HEADERS ${CORVANE_PRECOMPILED_HEADERS} <gtest/gtest.h>)

#   _corvane_add_precompiled_header_target(<name> PROGRAM|LIBRARY [HEADERS <headers>...] [LIBS <targets>...])
#       HEADERS replace the shared list; LIBS bring the include paths and
#       definitions those headers need (the same ones every reusing target has).
function(_corvane_add_precompiled_header_target name type)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  if(NOT ARG_HEADERS)
    set(ARG_HEADERS ${CORVANE_PRECOMPILED_HEADERS})
  endif()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
  if(type STREQUAL "PROGRAM")
    file(WRITE "${source}" "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL "${source}")
    # The test programs' header: compiled as the test code that reuses it.
    target_compile_options(${name} PRIVATE ${CORVANE_TEST_CODE_OPTIMIZATION})
  else()
    file(WRITE "${source}" "")
    add_library(${name} OBJECT "${source}")
  endif()
  # The same definitions as every target that reuses it (a different value
  # of one the headers read would make the compiler ignore it).
  target_link_libraries(${name} PRIVATE Qt6::Core ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

function(_corvane_use_precompiled_headers target from)
  if(NOT TARGET ${from})
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()

# Test code (the test programs, their fixtures and the test programs'
# precompiled header, which must match them) is compiled at -Og whatever the
# build type: it makes few loops worth optimising, and at -O2 it is most of a
# clean build's compile time (gtest, QCoro and JSON templates instantiated
# in every file). The code under test keeps the build type's level.
set(CORVANE_TEST_CODE_OPTIMIZATION "-Og" CACHE STRING "Optimisation option of the test code")

# Test code is also compiled in batches (a unity build): each batch is one
# translation unit that includes several of a program's source files, so the
# headers they share (gtest, QCoro, Qt, the fixtures) are read and their
# templates instantiated once per batch instead of once per file. It is most
# of what a clean build of the test programs costs. The files of a program
# therefore keep their file-local helpers' names apart. Switch it off for a
# tight edit-compile loop on one test file:
# -DCORVANE_UNITY_BUILD_TESTS=OFF.
option(CORVANE_UNITY_BUILD_TESTS "Compile the test code in batches (unity build)" ON)
# Thirty-two files a batch: measured on two test programs and the test
# support from no cache, the processor time was 399 s file by file, 158 s in
# batches of eight and 120 s in batches of sixteen; the whole build on two
# cores from no cache (libraries and tests alike) took 3 189 processor-seconds
# in batches of sixteen and 2 778 in batches of thirty-two.
set(CORVANE_UNITY_BUILD_TESTS_BATCH_SIZE 32 CACHE STRING "Test source files per batch of a unity build")

#   corvane_use_test_code_options(<target>)
#       For a target of test code: the test code's optimisation, the test
#       programs' precompiled header and the unity build.
function(corvane_use_test_code_options target)
  target_compile_options(${target} PRIVATE ${CORVANE_TEST_CODE_OPTIMIZATION})
  _corvane_use_precompiled_headers(${target} corvane_pch_test)
  if(CORVANE_UNITY_BUILD_TESTS)
    _corvane_unity_build(${target} ${CORVANE_UNITY_BUILD_TESTS_BATCH_SIZE})
  endif()
endfunction()

#   _corvane_unity_build(<target> <batch size>)
function(_corvane_unity_build target batch_size)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
  # GCC warns of a class whose member's type is file-local (a test class of
  # TEST_F with a file-local fixture, a coroutine's frame holding a
  # file-local value) once the file is included rather than compiled: the
  # warning is meant for headers read by several translation units, and each
  # source file is still read by exactly one.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# The app's own libraries (corvane_add_library and the C++ of
# corvane_add_qml_module) are compiled in batches too, for the same reason:
# the Qt, QCoro and JSON headers and their templates once per batch. Their
# files therefore keep file-local names apart as well (name a file's logger,
# its roles table, its helpers after what they are, not log(), roles(),
# check()). -DCORVANE_UNITY_BUILD=OFF compiles them file by file.
option(CORVANE_UNITY_BUILD "Compile the app's libraries in batches (unity build)" ON)
# Thirty-two files a batch: measured from no cache at -j4, the program and
# the libraries under it took 5 497 processor-seconds file by file and 2 334
# in batches of sixteen; the libraries' batches alone 1 859 s in batches of
# eight and 1 453 s in batches of sixteen; the whole build on two cores 3 189
# processor-seconds in sixteens and 2 778 in thirty-twos.
set(CORVANE_UNITY_BUILD_BATCH_SIZE 32 CACHE STRING "Library source files per batch of a unity build")

#   _corvane_use_unity_build(<target>)
#       For a library of the app: its sources in batches. Of the sources
#       generated into it, moc's collection and the compiled resources keep
#       out (CMake and Qt mark them so); a QML module's type registration and
#       its compiled QML files (one C++ file per QML file, each in a
#       namespace of its own) join the batches, which spares reading Qt's QML
#       headers once per QML file.
function(_corvane_use_unity_build target)
  if(CORVANE_UNITY_BUILD)
    _corvane_unity_build(${target} ${CORVANE_UNITY_BUILD_BATCH_SIZE})
  endif()
endfunction()

#   corvane_skip_unity_build(<target> <files>...)
#       Compiles <files> (paths from the calling folder) of <target> (a test
#       program or a library of the app) each on its own, outside the unity
#       build's batches: for a file whose names cannot share a translation
#       unit with its siblings' (say why where it is called).
function(corvane_skip_unity_build target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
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
  _corvane_use_unity_build(corvane_${lower})
endfunction()

function(_corvane_add_test_executable target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE corvane_test_main corvane_test_support)
  corvane_use_test_code_options(${target})
endfunction()

# Tests that drive the desktop the way a person does (focus, the active
# window, keys typed, sound played and recorded) take the "desktop-session"
# resource: each gets a desktop of its own, started and ended by its test
# program (tests/support/PrivateDesktop.h), so they run side by side. They
# are the longest tests of a run; without timings of its own (a new build
# folder, as in CI) CTest starts tests in descending cost, and this cost
# starts them first rather than last. Each takes a slot of the "desktops"
# resource, of which scripts/test.sh gives CTest as many as the machine has
# cores: their windows are drawn in software, and more of them at once only
# slow each other down (plain ctest, without a resource file, sets no limit).
# They also carry the label "Desktop" (`ctest -L Desktop`), besides their
# area's: LABELS replaces a test's labels, so it is added wherever those are
# set (corvane_add_desktop_label for a program registered by hand).
set(CORVANE_DESKTOP_SESSION_COST 100)
# The long tests of corvane_add_tests(... LONG) start before the desktop tests.
set(CORVANE_LONG_TEST_COST 200)
set(CORVANE_DESKTOP_TEST_LABEL Desktop)
set(CORVANE_DESKTOP_SESSION_TEST_PROPERTIES
  ENVIRONMENT_MODIFICATION CORVANE_TEST_DESKTOP=set:own COST ${CORVANE_DESKTOP_SESSION_COST}
  RESOURCE_GROUPS desktops:1)

function(corvane_add_tests name)
  # RESOURCE_LOCK names a resource shared by the whole test run (a well-known
  # D-Bus name, the X root window) so ctest never runs two of its tests at once.
  # TIMEOUT <seconds>: for a program whose tests are long by nature (240 s
  # otherwise). LONG: its tests take minutes of processor time each (the
  # real speech model decoding long readings): they start with the desktop
  # tests, before the rest, instead of last, where on a machine with few cores
  # they ran alone for minutes after everything else had finished, while the
  # desktop tests had left the processors idle a sixth of their time waiting
  # on sound played in real time.
  cmake_parse_arguments(ARG "RECURSE;LONG" "RESOURCE_LOCK;LOCKED_TESTS;CLIPBOARD_TESTS;TIMEOUT" "LABELS;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 240)
  endif()
  string(TOLOWER "${name}" lower)
  _corvane_collect_sources(sources ${ARG_RECURSE})
  _corvane_add_test_executable(test_${lower} ${sources})
  target_link_libraries(test_${lower} PRIVATE ${ARG_LIBS})
  if(NOT ARG_LABELS)
    set(ARG_LABELS "${name}")
  endif()
  # The discovery flattens its property list (LABELS a;b TIMEOUT 240 would
  # pair "b" with "TIMEOUT"), so it gives the first label only; a script read
  # after the discovered tests adds the others.
  list(GET ARG_LABELS 0 first_label)
  set(extra_properties)
  if(ARG_RESOURCE_LOCK STREQUAL "desktop-session")
    set(extra_properties ${CORVANE_DESKTOP_SESSION_TEST_PROPERTIES})
    list(APPEND ARG_LABELS ${CORVANE_DESKTOP_TEST_LABEL})
  elseif(ARG_RESOURCE_LOCK)
    set(extra_properties RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND extra_properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ARG_LONG)
    list(APPEND extra_properties COST ${CORVANE_LONG_TEST_COST})
  endif()
  gtest_discover_tests(test_${lower}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${first_label}" TIMEOUT ${ARG_TIMEOUT} ${extra_properties})
  list(LENGTH ARG_LABELS label_count)
  if(label_count GREATER 1)
    set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/test_${lower}_labels.cmake")
    file(WRITE "${labels_file}"
      "if(test_${lower}_TESTS)\n"
      "  set_tests_properties(\${test_${lower}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  endif()
  # LOCKED_TESTS <regex>: only the tests whose names match get a desktop of
  # their own (the program tests of a suite whose other tests need no more
  # than a display). The others show their windows on the run's second
  # display (TestMain). Read after the labels, which it adds to.
  if(ARG_LOCKED_TESTS)
    set(locks_file "${CMAKE_CURRENT_BINARY_DIR}/test_${lower}_locks.cmake")
    set(windows_environment ${ARG_ENVIRONMENT} CORVANE_TEST_DISPLAY=windows)
    file(WRITE "${locks_file}"
      "foreach(test IN LISTS test_${lower}_TESTS)\n"
      "  if(test MATCHES \"${ARG_LOCKED_TESTS}\")\n"
      "    set_tests_properties(\"\${test}\" PROPERTIES ${CORVANE_DESKTOP_SESSION_TEST_PROPERTIES}\n"
      "      LABELS \"${ARG_LABELS};${CORVANE_DESKTOP_TEST_LABEL}\")\n"
      "  else()\n"
      "    set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${windows_environment}\")\n"
      "  endif()\n")
    # The X clipboard is one per display: two tests that set it and read it
    # back take it from each other (and a test that set it and ended leaves it
    # empty), so those on the shared display take turns.
    if(ARG_CLIPBOARD_TESTS)
      file(APPEND "${locks_file}"
        "  if(NOT test MATCHES \"${ARG_LOCKED_TESTS}\" AND test MATCHES \"${ARG_CLIPBOARD_TESTS}\")\n"
        "    set_tests_properties(\"\${test}\" PROPERTIES RESOURCE_LOCK test-display-clipboard\n"
        "      ENVIRONMENT_MODIFICATION CORVANE_TEST_CLIPBOARD=set:locked)\n"
        "  endif()\n")
    endif()
    file(APPEND "${locks_file}" "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${locks_file}")
  endif()
endfunction()

# corvane_add_desktop_label(<target> <labels>...): for a test program
# registered by hand with CORVANE_DESKTOP_SESSION_TEST_PROPERTIES, gives its
# tests <labels> and the desktop tests' label.
function(corvane_add_desktop_label target)
  set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
  file(WRITE "${labels_file}"
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${ARGN};${CORVANE_DESKTOP_TEST_LABEL}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
endfunction()

function(corvane_add_test_folder program)
  cmake_parse_arguments(ARG "RECURSE" "RESOURCE_LOCK" "LABELS;LIBS;ENVIRONMENT" ${ARGN})
  string(TOLOWER "${program}" lower)
  set(target test_${lower})
  if(NOT ARG_LABELS)
    message(FATAL_ERROR "corvane_add_test_folder(${program}): LABELS missing in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  get_property(folders_file GLOBAL PROPERTY CORVANE_TEST_FOLDERS_${lower})
  if(NOT folders_file)
    if(TARGET ${target})
      message(FATAL_ERROR "corvane_add_test_folder(${program}) in ${CMAKE_CURRENT_SOURCE_DIR}: "
        "${target} is a folder's own program (corvane_add_tests)")
    endif()
    # The first folder makes the program. Labels, locks and environments add
    # up when set twice, so the discovery sets none of them: the folders'
    # script gives each test those of its own folder (the first folder's to
    # a test it cannot place).
    _corvane_add_test_executable(${target})
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 240)
    set(folders_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_folders.cmake")
    set_property(GLOBAL PROPERTY CORVANE_TEST_FOLDERS_${lower} "${folders_file}")
    file(WRITE "${folders_file}"
      "# Generated by corvane_add_test_folder(): the folders whose tests ${target} holds,\n"
      "# each as corvane_test_folder(<folder> <recurse> <labels> <lock> <environment>).\n")
    file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}_folder_tests.cmake" CONTENT
"include(\"${PROJECT_SOURCE_DIR}/cmake/CorvaneTestFolders.cmake\")
corvane_apply_test_folders(
  EXECUTABLE [==[$<TARGET_FILE:${target}>]==]
  WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
  BUILD_DIRECTORY [==[${CMAKE_BINARY_DIR}]==]
  FOLDERS [==[${folders_file}]==]
  OUTPUT [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_folder_properties.cmake]==]
  DESKTOP_SESSION_PROPERTIES ${CORVANE_DESKTOP_SESSION_TEST_PROPERTIES}
  DESKTOP_LABEL ${CORVANE_DESKTOP_TEST_LABEL}
  TESTS \"\${${target}_TESTS}\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
      "${CMAKE_CURRENT_BINARY_DIR}/${target}_folder_tests.cmake")
  endif()

  _corvane_collect_sources(sources ${ARG_RECURSE})
  target_sources(${target} PRIVATE ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  if(ARG_RECURSE)
    set(recurse ON)
  else()
    set(recurse OFF)
  endif()
  file(APPEND "${folders_file}"
    "corvane_test_folder([==[${CMAKE_CURRENT_SOURCE_DIR}]==] ${recurse}"
    " [==[${ARG_LABELS}]==] [==[${ARG_RESOURCE_LOCK}]==] [==[${ARG_ENVIRONMENT}]==])\n")
endfunction()

function(corvane_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  # main() comes from bench/support: a Qt application around the usual run.
  target_link_libraries(bench_${name} PRIVATE corvane_bench_main benchmark::benchmark ${ARG_LIBS})
endfunction()

# ---- QML modules and their tests --------------------------------------------
#
#   corvane_add_qml_module(<Name> URI <uri> [RECURSE] [LIBS <targets>...] [DEPENDENCIES <uris>...]
#                          [IMPORTS <uris>...])
#       Static library corvane_<name> that is the QML module <uri> (qt_add_qml_module):
#       every .cpp/.h of the calling folder (C++ types with QML_ELEMENT) and every
#       .qml file (components; a file named like a singleton in SINGLETONS is marked
#       as one); with RECURSE also those of its subfolders (one folder per feature).
#       IMPORTS are modules that an import of <uri> imports too (their types
#       are seen wherever <uri> is imported). The module lands in build/qml/<uri path>, the import path of the
#       app, its tests and qmllint. Registers the CTest test qmllint_<name>
#       (label QmlLint) that fails on any qmllint warning in the module's files.
#       Link corvane_<name>plugin where the module is used, and import it there
#       with Q_IMPORT_QML_PLUGIN(<uri with dots as underscores>Plugin).
#
#   corvane_add_qml_test(<Name> SETUP <file.cpp> [SOURCE_DIR <dir>] [LABELS <labels>...] [LIBS <targets>...])
#       Qt Quick Test executable qmltest_<name> over the tst_*.qml files of the
#       calling folder (or of SOURCE_DIR and its subfolders), with <file.cpp> holding QUICK_TEST_MAIN_WITH_SETUP; run by
#       CTest on the offscreen platform.

set(CORVANE_QML_DIR "${CMAKE_BINARY_DIR}/qml")

# QML files are compiled ahead of time to byte code only by default. Their
# C++ form (qmlcachegen's native code for typed bindings and functions) was
# a sixth of a clean build's processor time, about 4 s a file at -O2 against
# 2 s for the byte code alone, and the program ran no faster for it: launched
# over 10 000 transcripts, Home's rows came after 543 ms with byte code and
# 551 ms with native code (medians of 7 pairs); the densest transcript
# opened within the pairs' spread (448 against 430 ms, 0.87-1.06). Without
# it the bindings run in the engine's interpreter and its JIT.
option(CORVANE_QML_NATIVE_CODE "Compile QML bindings and functions to C++ as well as to byte code" OFF)

function(corvane_add_qml_module name)
  cmake_parse_arguments(ARG "RECURSE" "URI" "LIBS;DEPENDENCIES;IMPORTS;SINGLETONS" ${ARGN})
  string(TOLOWER "${name}" lower)
  set(target corvane_${lower})
  _corvane_collect_sources(sources ${ARG_RECURSE})
  if(ARG_RECURSE)
    # A folder per feature: each file keeps its folder inside the module
    # ("Search/SearchView.qml"), its type name is the file's base name.
    file(GLOB_RECURSE qml_files CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*.qml")
  else()
    file(GLOB qml_files CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*.qml")
  endif()
  list(FILTER qml_files EXCLUDE REGEX "(^|/)tst_")
  foreach(singleton IN LISTS ARG_SINGLETONS)
    set_source_files_properties("${singleton}.qml" PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endforeach()
  string(REPLACE "." "/" uri_path "${ARG_URI}")

  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    OUTPUT_DIRECTORY "${CORVANE_QML_DIR}/${uri_path}"
    IMPORT_PATH "${CORVANE_QML_DIR}"
    DEPENDENCIES QtQuick ${ARG_DEPENDENCIES}
    IMPORTS ${ARG_IMPORTS}
    QML_FILES ${qml_files}
    SOURCES ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  if(ARG_RECURSE)
    # The type registration includes each header by its bare file name.
    set(header_dirs "")
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.h$")
        get_filename_component(header_dir "${source}" DIRECTORY)
        list(APPEND header_dirs "${header_dir}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES header_dirs)
    target_include_directories(${target} PRIVATE ${header_dirs})
  endif()
  target_link_libraries(${target} PUBLIC Qt6::Qml Qt6::Quick ${ARG_LIBS})
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  _corvane_use_unity_build(${target})
  if(NOT CORVANE_QML_NATIVE_CODE)
    set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  endif()

  if(CORVANE_BUILD_TESTS AND qml_files)
    add_test(NAME qmllint_${lower}
      COMMAND "${CMAKE_COMMAND}" --build "${CMAKE_BINARY_DIR}" --target ${target}_qmllint)
    # Each runs a build step in the build tree: one at a time.
    set_tests_properties(qmllint_${lower} PROPERTIES LABELS "QmlLint" TIMEOUT 240 RESOURCE_LOCK corvane_build_tree)
  endif()
endfunction()

function(corvane_add_qml_test name)
  cmake_parse_arguments(ARG "" "SETUP;SOURCE_DIR" "LABELS;LIBS" ${ARGN})
  if(NOT ARG_SOURCE_DIR)
    set(ARG_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  find_package(Qt6 REQUIRED COMPONENTS QuickTest)
  string(TOLOWER "${name}" lower)
  add_executable(qmltest_${lower} "${ARG_SETUP}")
  target_link_libraries(qmltest_${lower} PRIVATE Qt6::QuickTest Qt6::Qml Qt6::Quick ${ARG_LIBS})
  target_compile_definitions(qmltest_${lower} PRIVATE
    QUICK_TEST_SOURCE_DIR="${ARG_SOURCE_DIR}"
    CORVANE_QML_DIR="${CORVANE_QML_DIR}")
  if(NOT ARG_LABELS)
    set(ARG_LABELS "${name}")
  endif()
  # One test per tst_*.qml file, each in its own process: a file's cases
  # start from a fresh fixture whatever other files changed, and the files
  # run side by side.
  file(GLOB_RECURSE qml_tests CONFIGURE_DEPENDS "${ARG_SOURCE_DIR}/tst_*.qml")
  foreach(qml_test IN LISTS qml_tests)
    get_filename_component(case_name "${qml_test}" NAME_WE)
    string(REGEX REPLACE "^tst_" "" case_name "${case_name}")
    add_test(NAME qmltest_${lower}.${case_name} COMMAND qmltest_${lower} -input "${qml_test}")
    set_tests_properties(qmltest_${lower}.${case_name} PROPERTIES
      LABELS "${ARG_LABELS};Qml" TIMEOUT 240
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()

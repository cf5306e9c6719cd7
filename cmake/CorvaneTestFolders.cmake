# Read by CTest (not by the configure step) for a test program that holds
# the tests of several folders (corvane_add_test_folder in
# CorvaneTargets.cmake): gives each discovered test the labels, lock (or a
# desktop of its own) and environment of the folder its test suite is defined in.
#
# The program lists its tests as JSON, which names each test's source file;
# a test suite belongs to the folder that holds that file (a RECURSE folder
# also holds its subfolders; the deepest folder wins). The first folder,
# which made the program, also takes the suites no folder holds. The
# properties are written to OUTPUT once per build of the program and read
# from there afterwards, as the test discovery does with its own list.

# CTest reads this file with no policies of the project's set; the functions
# keep these.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# One line of the FOLDERS file: a folder, whether it takes its subfolders
# (ON/OFF), and its tests' labels, lock and environment (lists).
function(corvane_test_folder folder recurse)
  list(LENGTH _corvane_folders index)
  list(APPEND _corvane_folders "${folder}")
  set(_corvane_folders "${_corvane_folders}" PARENT_SCOPE)
  set(_corvane_folder_${index}_recurse ${recurse} PARENT_SCOPE)
  set(_corvane_folder_${index}_labels "${ARGV2}" PARENT_SCOPE)
  set(_corvane_folder_${index}_lock "${ARGV3}" PARENT_SCOPE)
  set(_corvane_folder_${index}_environment "${ARGV4}" PARENT_SCOPE)
endfunction()

# The index of the folder that holds <file> (-1 when none does).
function(_corvane_folder_of file out)
  get_filename_component(directory "${file}" DIRECTORY)
  set(best -1)
  set(best_length -1)
  set(index 0)
  foreach(folder IN LISTS _corvane_folders)
    string(LENGTH "${folder}" length)
    set(holds FALSE)
    if(directory STREQUAL folder)
      set(holds TRUE)
    elseif(${_corvane_folder_${index}_recurse})
      string(FIND "${directory}/" "${folder}/" at)
      if(at EQUAL 0)
        set(holds TRUE)
      endif()
    endif()
    if(holds AND length GREATER best_length)
      set(best ${index})
      set(best_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# The test's source file as the compiler named it: absolute, or relative to
# the folder it compiled in (the build folder under Ninja, the program's
# folder under Make; ccache's base directory makes paths relative).
function(_corvane_absolute_source file build_directory working_directory out)
  if(NOT IS_ABSOLUTE "${file}")
    foreach(base IN ITEMS "${build_directory}" "${working_directory}")
      get_filename_component(candidate "${file}" ABSOLUTE BASE_DIR "${base}")
      if(EXISTS "${candidate}")
        set(file "${candidate}")
        break()
      endif()
    endforeach()
  endif()
  get_filename_component(file "${file}" REALPATH)
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

function(_corvane_write_folder_properties)
  cmake_parse_arguments(ARG "" "EXECUTABLE;WORKING_DIRECTORY;BUILD_DIRECTORY;FOLDERS;OUTPUT;DESKTOP_LABEL" "DESKTOP_SESSION_PROPERTIES;TESTS" ${ARGN})
  set(_corvane_folders)
  include("${ARG_FOLDERS}")
  set(resolved_folders)
  foreach(folder IN LISTS _corvane_folders)
    get_filename_component(folder "${folder}" REALPATH)
    list(APPEND resolved_folders "${folder}")
  endforeach()
  set(_corvane_folders ${resolved_folders})

  set(listing_file "${ARG_OUTPUT}.json")
  file(REMOVE "${listing_file}")
  execute_process(
    COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests "--gtest_output=json:${listing_file}"
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT EXISTS "${listing_file}")
    message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${result}):\n${output}")
  endif()
  file(READ "${listing_file}" listing)

  # Suite name as the test names that CTest knows start with (the discovery's
  # "pretty" name: a typed suite loses its type number, DISABLED_ is dropped)
  # -> index of its folder.
  string(JSON suite_count LENGTH "${listing}" testsuites)
  if(suite_count GREATER 0)
    math(EXPR last_suite "${suite_count} - 1")
    foreach(i RANGE ${last_suite})
      string(JSON suite GET "${listing}" testsuites ${i})
      string(JSON suite_name GET "${suite}" name)
      string(JSON test_count LENGTH "${suite}" testsuite)
      if(test_count EQUAL 0)
        continue()
      endif()
      math(EXPR last_test "${test_count} - 1")
      foreach(j RANGE ${last_test})
        string(JSON test GET "${suite}" testsuite ${j})
        string(JSON file GET "${test}" file)
        # A typed suite ("Suite/0") has a type_param: reading it sets no error.
        string(JSON type_parameter ERROR_VARIABLE type_parameter_error GET "${test}" type_param)
        set(key "${suite_name}")
        if(type_parameter_error STREQUAL "NOTFOUND")
          string(REGEX REPLACE "/.*" "" key "${key}")
        endif()
        string(REGEX REPLACE "^DISABLED_" "" key "${key}")
        _corvane_absolute_source("${file}" "${ARG_BUILD_DIRECTORY}" "${ARG_WORKING_DIRECTORY}" file)
        _corvane_folder_of("${file}" folder)
        if(folder LESS 0)
          set(folder 0)
        endif()
        if(DEFINED "_corvane_suite_${key}")
          if(NOT "${_corvane_suite_${key}}" EQUAL "${folder}")
            message(FATAL_ERROR "${ARG_EXECUTABLE}: test suite ${key} has tests in two folders "
              "(${_corvane_suite_${key}_file} and ${file}), and a suite takes the labels and "
              "locks of one folder; give one of them another name")
          endif()
        else()
          set("_corvane_suite_${key}" ${folder})
          set("_corvane_suite_${key}_file" "${file}")
        endif()
      endforeach()
    endforeach()
  endif()

  set(property_name_labels LABELS)
  set(property_name_lock RESOURCE_LOCK)
  set(property_name_environment ENVIRONMENT)
  set(script "# Generated from ${ARG_FOLDERS} and the tests of ${ARG_EXECUTABLE}.\n")
  foreach(test IN LISTS ARG_TESTS)
    string(FIND "${test}" "." dot)
    if(dot LESS 1)
      continue()
    endif()
    string(SUBSTRING "${test}" 0 ${dot} key)
    if(DEFINED "_corvane_suite_${key}")
      set(index "${_corvane_suite_${key}}")
    else()
      set(index 0)
    endif()
    # Each of these properties adds to what the test has, so only what the
    # folder gives is set.
    set(properties "")
    foreach(property IN ITEMS labels lock environment)
      set(value "${_corvane_folder_${index}_${property}}")
      if(property STREQUAL "labels" AND _corvane_folder_${index}_lock STREQUAL "desktop-session")
        list(APPEND value ${ARG_DESKTOP_LABEL})
      endif()
      if(property STREQUAL "lock" AND value STREQUAL "desktop-session")
        # No lock: each test gets a desktop of its own (CorvaneTargets.cmake).
        list(JOIN ARG_DESKTOP_SESSION_PROPERTIES " " desktop_properties)
        string(APPEND properties " ${desktop_properties}")
      elseif(NOT value STREQUAL "")
        string(APPEND properties " ${property_name_${property}} [==[${value}]==]")
      endif()
    endforeach()
    if(properties)
      string(APPEND script "set_tests_properties([==[${test}]==] PROPERTIES${properties})\n")
    endif()
  endforeach()
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()

function(corvane_apply_test_folders)
  cmake_parse_arguments(ARG "" "EXECUTABLE;WORKING_DIRECTORY;BUILD_DIRECTORY;FOLDERS;OUTPUT;DESKTOP_LABEL" "DESKTOP_SESSION_PROPERTIES;TESTS" ${ARGN})
  if(NOT EXISTS "${ARG_EXECUTABLE}")
    return()
  endif()
  if(NOT EXISTS "${ARG_OUTPUT}"
     OR NOT "${ARG_OUTPUT}" IS_NEWER_THAN "${ARG_EXECUTABLE}"
     OR NOT "${ARG_OUTPUT}" IS_NEWER_THAN "${ARG_FOLDERS}"
     OR NOT "${ARG_OUTPUT}" IS_NEWER_THAN "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    _corvane_write_folder_properties(${ARGN})
  endif()
  include("${ARG_OUTPUT}")
endfunction()

cmake_policy(POP)

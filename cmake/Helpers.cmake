# sd_add_library(NAME SOURCES ... DEPS ...): one library per engine area or game subsystem.
function(sd_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  sd_record_layering(${name} "${ARG_SOURCES}" "${ARG_DEPS}" "${CMAKE_SOURCE_DIR}/src")
endfunction()

# sd_record_layering(NAME SOURCES DEPS ROOTS): notes a target for the layering check (the CTest
# entry `layering`), which fails on an include outside the target's declared dependencies.
function(sd_record_layering name sources deps roots)
  string(REPLACE ";" "," line "${name}\t${CMAKE_CURRENT_SOURCE_DIR}\t${sources}\t${deps}\t${roots}")
  set_property(GLOBAL APPEND PROPERTY SD_LAYERING_TARGETS "${line}")
endfunction()

# sd_add_layering_test(): writes the noted targets to layering.txt and registers the check.
function(sd_add_layering_test)
  get_property(lines GLOBAL PROPERTY SD_LAYERING_TARGETS)
  list(JOIN lines "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layering.txt CONTENT "${text}\n")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME layering COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/check_layering.py
                                 ${CMAKE_BINARY_DIR}/layering.txt)
endfunction()

# sd_add_test(NAME SOURCES ... DEPS ... [TIMEOUT s] [SHARDS n]): one test executable per subsystem,
# registered with CTest.
function(sd_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(SD_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/KeepModulesLoaded.cpp)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE SD_TESTDATA_DIR="${SD_TESTDATA_DIR}"
                                             SD_SHARED_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  if(NOT ARG_SHARDS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
                         ENVIRONMENT "SD_PREFS=${CMAKE_BINARY_DIR}/test-prefs/${name}.sqlite")
    return()
  endif()
  # A program of long tests runs as SHARDS entries, each with its share of the tests (the test
  # framework's own sharding), so each entry keeps to the time limit under the sanitizers too.
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_${shard} COMMAND ${name})
    set_tests_properties(${name}_${shard} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT
      "SD_PREFS=${CMAKE_BINARY_DIR}/test-prefs/${name}_${shard}.sqlite;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# sd_add_bench(NAME SOURCES ... DEPS ...): a Google Benchmark program in build/bin.
function(sd_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT SD_BENCH)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# sd_add_tool(NAME SOURCES ... DEPS ...): an executable of apps/.
function(sd_add_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/apps)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  sd_record_layering(${name} "${ARG_SOURCES}" "${ARG_DEPS}" "${CMAKE_SOURCE_DIR}/src;${CMAKE_SOURCE_DIR}/apps")
endfunction()

# sd_add_folders(FOLDER ...): adds the listed folders (relative to the current one), in order.
# A listed folder without a CMakeLists.txt is an error, and so is a folder beside a listed one
# that has a CMakeLists.txt but is not listed: nothing drops out of the build unnoticed.
function(sd_add_folders)
  set(parents "")
  foreach(folder ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder}: listed, but has no CMakeLists.txt")
    endif()
    cmake_path(GET folder PARENT_PATH parent)
    if(NOT parent)
      set(parent .)
    endif()
    list(APPEND parents ${parent})
  endforeach()
  if(NOT SD_ONLY)
    list(REMOVE_DUPLICATES parents)
    foreach(parent ${parents})
      file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
           ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*/CMakeLists.txt)
      foreach(child ${children})
        cmake_path(GET child PARENT_PATH folder)
        if(NOT folder IN_LIST ARGN)
          message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder} has a CMakeLists.txt but is not listed in ${CMAKE_CURRENT_LIST_FILE}")
        endif()
      endforeach()
    endforeach()
  endif()
  foreach(folder ${ARGN})
    add_subdirectory(${folder})
  endforeach()
endfunction()

# sd_add_window_test(NAME COMMAND ...): a CTest entry whose command opens a window. Where no
# display opens it is skipped, and fails where the run requires a display (SD_REQUIRE_DISPLAY).
function(sd_add_window_test name)
  cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/WindowRun.sh ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "window test skipped: no display"
                       ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1")
  sd_display_test(${name})
endfunction()

# sd_display_test(NAME): a test that opens a window or a GL context. Under the sanitizers the
# leak check is off for it: the GL driver and the X libraries keep allocations until the process
# ends and are unloaded before the check can name them. The address and undefined-behaviour
# checks stay on.
function(sd_display_test name)
  if(SD_SANITIZE)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "ASAN_OPTIONS=string_append::detect_leaks=0")
  endif()
endfunction()

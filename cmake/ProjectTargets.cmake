# Helpers that give every library, test, benchmark and fuzz target the same shape.
#
#   rt_add_library(name [STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
#   rt_add_module(name SOURCES ... LIBS ...)
#     an in-process server library: loaded by path at run time through the class registry, never linked.
#   rt_add_program(name SOURCES ... LIBS ...)
#   rt_add_test(name SOURCES ... LIBS ... [LABELS ...] [ENV VAR=VALUE ...] [OWN_PG_CLUSTER])
#     OWN_PG_CLUSTER: the test runs on a throwaway PostgreSQL cluster of its own, which it may stop
#     and start (testsupport/PgClusterOutage.h) without disturbing the tests beside it.
#     A program named in RT_TEST_SHARDS ("name:count") runs as that many ctest tests, name-1 ...,
#     each taking its share of the program's cases (GoogleTest's sharding).
#   rt_test_properties(name PROPERTIES ...)
#     set_tests_properties for every ctest test of the test program `name` (its shards too).
#   rt_add_test_precompiled_header()
#     the compiled testsupport/TestPrecompiled.h that every test program reuses.
#   rt_add_benchmark(name SOURCES ... LIBS ...)
#   rt_add_fuzzer(name SOURCES ... LIBS ...)
#   rt_build_only_fuzzers()
#     every other target of the tree out of the default build (it is built where a fuzzer links it).
#   rt_add_grid_definitions(target [FOLDER folder])
#     the grid definitions (*.json) of FOLDER (definitions/ beside the calling CMakeLists.txt) built
#     into target, where the grid engine finds each by its name.

# STATIC is for test support code that links GoogleTest: a shared library would carry its own copy of
# GoogleTest's globals, so environments it registers never run and its flags are freed twice at exit.
function(rt_add_library name)
  cmake_parse_arguments(A "STATIC" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(A_STATIC)
    add_library(${name} STATIC ${A_SOURCES})
  else()
    add_library(${name} ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  rt_set_warnings(${name})
endfunction()

function(rt_add_module name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  rt_set_warnings(${name})
endfunction()

# Only targets whose own files declare Qt meta-objects run moc: a moc pass and its compiled output
# for every test and tool program would cost as much as compiling a file of it.
function(rt_automoc_only_if_needed name)
  get_target_property(sources ${name} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    # moc also reads the header beside a source file that has its name.
    string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
    foreach(file IN ITEMS ${path} ${header})
      if(EXISTS ${file})
        file(STRINGS ${file} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \"(moc_.*|.*\\.moc)\"" LIMIT_COUNT 1)
        if(hits)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

function(rt_add_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  rt_set_warnings(${name})
  rt_automoc_only_if_needed(${name})
endfunction()

# The one target that compiles testsupport/TestPrecompiled.h: a program, so that it has the very
# flags of the test programs (the compiler reuses a precompiled header only under the same code
# model and the same definitions).
function(rt_add_test_precompiled_header)
  add_executable(rt_test_pch ${PROJECT_SOURCE_DIR}/testsupport/TestPrecompiled.cpp)
  target_link_libraries(rt_test_pch PRIVATE Qt6::Core GTest::gtest GTest::gmock)
  # The widget headers without their modules' definitions, which only the window tests have.
  target_include_directories(rt_test_pch PRIVATE $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  target_precompile_headers(rt_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/testsupport/TestPrecompiled.h)
  set_target_properties(rt_test_pch PROPERTIES AUTOMOC OFF)
  rt_set_warnings(rt_test_pch)
  rt_set_test_code_optimisation(rt_test_pch)
endfunction()

# An optimised build runs the suite on the libraries and programs as they ship (-O3, timing faults
# show there); the test programs' own code is compiled at -O1, which took about 30 % less of the
# compiler's time on it than -O3 and is still optimised code.
function(rt_set_test_code_optimisation target)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# The ctest tests of a test program: the program itself, or one per shard.
function(rt_add_test_runs name own_cluster)
  set(count 1)
  foreach(entry IN LISTS RT_TEST_SHARDS)
    if(entry MATCHES "^${name}:([0-9]+)$")
      set(count ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(command $<TARGET_FILE:${name}>)
  if(own_cluster)
    set(command bash ${PROJECT_SOURCE_DIR}/scripts/pg-cluster.sh run $<TARGET_FILE:${name}>)
  endif()
  set(runs)
  if(count EQUAL 1)
    add_test(NAME ${name} COMMAND ${command})
    set(runs ${name})
  else()
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      add_test(NAME ${name}-${number} COMMAND ${command})
      set_tests_properties(${name}-${number} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index}")
      list(APPEND runs ${name}-${number})
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY RT_TEST_RUNS_${name} ${runs})
endfunction()

function(rt_test_properties name)
  get_property(runs GLOBAL PROPERTY RT_TEST_RUNS_${name})
  if(runs)
    set_tests_properties(${runs} ${ARGN})
  endif()
endfunction()

function(rt_add_test name)
  if(NOT RT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "OWN_PG_CLUSTER" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  # Window tests name rt_test_main_gui in LIBS; every other test gets the core entry point.
  if(NOT "rt_test_main_gui" IN_LIST A_LIBS)
    target_link_libraries(${name} PRIVATE rt_test_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_precompile_headers(${name} REUSE_FROM rt_test_pch)
  rt_set_warnings(${name})
  rt_set_test_code_optimisation(${name})
  rt_automoc_only_if_needed(${name})
  rt_add_test_runs(${name} "${A_OWN_PG_CLUSTER}")
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  get_property(runs GLOBAL PROPERTY RT_TEST_RUNS_${name})
  foreach(run IN LISTS runs)
    # Each run gets its own folder of machine-wide lock files, so single-instance locks and named
    # mutexes never meet another program's (or a running application's).
    set_property(TEST ${run} APPEND PROPERTY ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;RT_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1;QUORVANTA_LOCK_DIR=${CMAKE_BINARY_DIR}/test-locks/${run};${A_ENV}")
    set_tests_properties(${run} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${A_LABELS}")
    if(name IN_LIST RT_LONG_TESTS)
      set_tests_properties(${run} PROPERTIES COST 1000)
    endif()
  endforeach()
endfunction()

function(rt_add_benchmark name)
  if(NOT RT_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  rt_set_warnings(${name})
  rt_automoc_only_if_needed(${name})
endfunction()

function(rt_add_fuzzer name)
  if(NOT RT_BUILD_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  rt_automoc_only_if_needed(${name})
  set_property(GLOBAL APPEND PROPERTY RT_FUZZERS ${name})
endfunction()

function(rt_build_only_fuzzers)
  get_property(fuzzers GLOBAL PROPERTY RT_FUZZERS)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "EXECUTABLE|LIBRARY" AND NOT type STREQUAL "INTERFACE_LIBRARY"
         AND NOT target IN_LIST fuzzers)
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
      endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
endfunction()

# A library's grid definitions lie in a folder named definitions/ beside the code that loads them
# and travel inside the library as ":/grid/definitions/<name>.json", the path the engine reads. A
# library gets a test of its own, tst_<folder>_definitions, that every file of the folder loads.
function(rt_add_grid_definitions target)
  cmake_parse_arguments(A "" "FOLDER" "" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  if(NOT A_FOLDER)
    set(A_FOLDER definitions)
  endif()
  get_filename_component(folder ${A_FOLDER} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(base ${folder} DIRECTORY)
  file(GLOB files CONFIGURE_DEPENDS ${folder}/*.json)
  file(RELATIVE_PATH place ${PROJECT_SOURCE_DIR} ${base})
  string(REGEX REPLACE "^platform/" "" place "${place}")
  string(MAKE_C_IDENTIFIER "${place}" id)
  # rcc names its registration functions after the resource: one name per folder, or two
  # libraries would answer to one name and only one of them would register.
  qt_add_resources(${target} "${id}_grid_definitions" PREFIX /grid BASE ${base} FILES ${files})
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "LIBRARY")
    return()
  endif()
  set(test tst_${id}_definitions)
  rt_add_test(${test} SOURCES ${PROJECT_SOURCE_DIR}/platform/grid/tests/tst_definition_folder.cpp LIBS ${target})
  if(TARGET ${test})
    target_compile_definitions(${test} PRIVATE GRID_DEFINITIONS_DIR="${folder}")
    # The test calls none of the library's code, only reads what it carries: keep it linked.
    target_link_options(${test} PRIVATE "LINKER:--no-as-needed")
  endif()
endfunction()

# Helpers that give every library, test, benchmark and fuzz target the same shape.
#
#   rt_add_library(name [STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
#   rt_add_program(name SOURCES ... LIBS ...)
#   rt_add_test(name SOURCES ... LIBS ... [LABELS ...] [ENV VAR=VALUE ...])
#   rt_add_benchmark(name SOURCES ... LIBS ...)
#   rt_add_fuzzer(name SOURCES ... LIBS ...)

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

function(rt_add_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  rt_set_warnings(${name})
endfunction()

function(rt_add_test name)
  if(NOT RT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  # Window tests name rt_test_main_gui in LIBS; every other test gets the core entry point.
  if(NOT "rt_test_main_gui" IN_LIST A_LIBS)
    target_link_libraries(${name} PRIVATE rt_test_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  rt_set_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${A_TIMEOUT}
    LABELS "${A_LABELS}"
    # Each test program gets its own folder of machine-wide lock files, so single-instance
    # locks and named mutexes never meet another program's (or a running application's).
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;RT_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1;QUORVANTA_LOCK_DIR=${CMAKE_BINARY_DIR}/test-locks/${name};${A_ENV}")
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
  set_property(GLOBAL APPEND PROPERTY RT_FUZZERS ${name})
endfunction()

# Shared helpers for every target of the project.

# Warnings on, and errors in our own code.
function(tarvix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
  if(TARVIX_ASAN)
    # GCC 12's flow analysis under the sanitizers reports std::regex and std::function internals
    # as maybe uninitialised; those reports are about the standard library, not our code.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()

# tarvix_sanitizer_defaults(target labels): in an AddressSanitizer build, the leak check of a
# test program leaves out what third-party libraries keep, and windowed programs skip it.
function(tarvix_sanitizer_defaults target labels)
  if(NOT TARVIX_ASAN)
    return()
  endif()
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizers/third_party_leaks.cpp)
  if("gui" IN_LIST labels)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizers/windowed_tests.cpp)
  endif()
endfunction()

# tarvix_library(name [SHARED|STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A library whose public headers live in its folder's include/.
function(tarvix_library name)
  cmake_parse_arguments(A "SHARED;STATIC" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(kind STATIC)
  if(A_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  tarvix_warnings(${name})
endfunction()

# tarvix_test(name SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [SERIAL] [RESOURCE_LOCK r])
# A GoogleTest program; each test case becomes its own ctest entry so `ctest -j` spreads them.
# RESOURCE_LOCK display: the tests use the X display and run one at a time with the other
# windowed tests.
function(tarvix_test name)
  cmake_parse_arguments(A "SERIAL" "TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE
    TARVIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TARVIX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    TARVIX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  tarvix_warnings(${name})
  tarvix_sanitizer_defaults(${name} "${A_LABELS}")
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  if(A_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(TARVIX_TSAN)
    # Races inside uninstrumented third-party libraries are left out (see the file); every report
    # fails the test.
    list(APPEND props ENVIRONMENT
      "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/sanitizers/tsan.supp exitcode=66 second_deadlock_stack=1")
  endif()
  if(A_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${A_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

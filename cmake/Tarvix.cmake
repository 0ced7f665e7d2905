# Shared helpers for every target of the project.

# Warnings on, and errors in our own code.
function(tarvix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
  # At -O3 and -Os GCC 12 inlines std::string's copies deep enough to report them as overlapping
  # or out of bounds (false positives inside libstdc++, fixed in later releases); those builds
  # leave these warnings out rather than fail on the standard library's code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE
      $<$<CONFIG:Release,MinSizeRel>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow
      -Wno-stringop-overread>)
  endif()
  # GCC 12's flow analysis runs on the instrumented code of the sanitizer builds and reports
  # standard library internals as maybe uninitialised (std::regex, std::function) or, under
  # ThreadSanitizer, out of bounds (the moves of std::string); those reports are about the
  # instrumentation, not our code, and the ordinary builds keep these warnings as errors.
  if(TARVIX_ASAN)
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  elseif(TARVIX_TSAN)
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized -Wno-array-bounds
      -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# tarvix_sanitizer_defaults(target labels): in an AddressSanitizer build, windowed test programs
# skip the leak check at exit (see cmake/sanitizers/windowed_tests.cpp).
function(tarvix_sanitizer_defaults target labels)
  if(TARVIX_ASAN AND "gui" IN_LIST labels)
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
  target_link_libraries(${name} PRIVATE ${A_LIBS} tarvix_test_support GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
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
  if(A_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${A_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# tarvix_add_folders(): adds the folders of TARVIX_FOLDERS in their order, leaving out those that
# TARVIX_ONLY / TARVIX_SKIP leave out. A listed folder that does not exist is an error: a folder
# is listed when it is created.
function(tarvix_add_folders)
  foreach(folder IN LISTS TARVIX_FOLDERS)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      message(FATAL_ERROR "TARVIX_FOLDERS names '${folder}', which has no CMakeLists.txt: "
        "create the folder or take it off the list.")
    endif()
  endforeach()
  foreach(folder IN LISTS TARVIX_FOLDERS)
    # The test helpers are kept in every build: each test program links them.
    if(NOT folder STREQUAL "testing" AND
       ((TARVIX_ONLY AND NOT folder IN_LIST TARVIX_ONLY) OR folder IN_LIST TARVIX_SKIP))
      continue()
    endif()
    add_subdirectory(${folder})
  endforeach()
  set_property(GLOBAL PROPERTY TARVIX_FOLDER_ORDER "${TARVIX_FOLDERS}")
endfunction()

# The layers: what each folder declares it uses, and the checks of links and includes.
include(${CMAKE_CURRENT_LIST_DIR}/TarvixLayers.cmake)

# In a sanitizer build every program of the project, test or not, carries its default options:
# the third-party suppressions of cmake/sanitizers/ (tsan.supp, lsan.supp) and, under TSan, a
# distinct exit code. Options put into a test's environment miss the programs that a test starts
# with an environment of its own, and a program started by hand would otherwise run without them.
function(tarvix_sanitizer_program_defaults)
  if(TARVIX_TSAN)
    set(TARVIX_TSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/cmake/sanitizers/tsan.supp)
    set(template tsan_options.c.in)
  elseif(TARVIX_ASAN)
    # LeakSanitizer takes its suppressions as text from the program: the lines of lsan.supp
    # without its comments, as one C string.
    set(list_file ${PROJECT_SOURCE_DIR}/cmake/sanitizers/lsan.supp)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND
      PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    file(STRINGS ${list_file} lines REGEX "^[^#]")
    list(JOIN lines "\\n" TARVIX_LSAN_SUPPRESSIONS)
    set(TARVIX_LSAN_SUPPRESSIONS "${TARVIX_LSAN_SUPPRESSIONS}\\n")
    set(template asan_options.c.in)
  else()
    return()
  endif()
  set(defaults ${CMAKE_BINARY_DIR}/sanitizer_options.c)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/sanitizers/${template} ${defaults} @ONLY)
  _tarvix_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${defaults})
      # A C file: the target's precompiled C++ headers (wx/wx.h) must not be forced on it.
      set_source_files_properties(${defaults} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL tarvix_sanitizer_program_defaults)

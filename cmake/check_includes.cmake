# Checks every #include "..." of the project's sources against the declared layers:
#   - a header of another folder may be included only when the including folder declares that
#     folder in its tarvix_folder(USES ...); testing/'s helpers only from tests, benchmarks and
#     the test libraries of a folder's testing/ (the window kit's);
#   - a header in a src/ folder is private to the folder that holds that src/: nothing outside
#     it includes it, whatever the folders declare.
# Includes that name no file of a layer (system and third-party headers) are not looked at.
#   cmake -DTARVIX_SOURCE_DIR=<repo> -DLAYERS=<build>/tarvix_layers.cmake -P check_includes.cmake
# Prints one line per wrong include and fails when there is one.
cmake_minimum_required(VERSION 3.25)
if(NOT TARVIX_SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DTARVIX_SOURCE_DIR=<repo> -DLAYERS=<file> -P check_includes.cmake")
endif()
include(${LAYERS})
set(root ${TARVIX_SOURCE_DIR})

# The longest layers first, so that the first match is the deepest layer holding a path.
set(by_length "")
foreach(layer IN LISTS TARVIX_LAYERS)
  string(LENGTH "${layer}" length)
  math(EXPR key "1000 + ${length}")
  list(APPEND by_length "${key}:${layer}")
endforeach()
list(SORT by_length ORDER DESCENDING)
list(TRANSFORM by_length REPLACE "^[0-9]+:" "")

function(layer_of path out)
  foreach(layer IN LISTS by_length)
    if(path MATCHES "^${layer}/")
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Every source and header of every layer, with an index by file name.
set(files "")
foreach(layer IN LISTS TARVIX_LAYERS)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${root}
    ${root}/${layer}/*.h ${root}/${layer}/*.hpp ${root}/${layer}/*.c ${root}/${layer}/*.cpp)
  list(APPEND files ${found})
endforeach()
list(REMOVE_DUPLICATES files)
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME)
  list(APPEND "by_name/${name}" ${file})
  # Public headers are reached by their path below include/.
  if(file MATCHES "/include/(.+)$")
    set("public/${CMAKE_MATCH_1}" ${file})
  endif()
endforeach()

# Where the file `included` (a path from the top) stands for the file `user` in layer `layer`;
# appends to `problems` when it may not be included.
function(check_one user layer included spelled)
  layer_of(${included} owner)
  # A src/ folder is private to the folder holding it.
  if(included MATCHES "^(.*)/src/")
    set(private_root ${CMAKE_MATCH_1})
    if(NOT user MATCHES "^${private_root}/")
      set(problems "${problems};${user}: \"${spelled}\" is private to ${private_root}/ (${included})"
        PARENT_SCOPE)
      return()
    endif()
  endif()
  if(NOT owner OR owner STREQUAL layer)
    return()
  endif()
  set(from_test FALSE)
  if(user MATCHES "/(tests|bench|testing)/")
    set(from_test TRUE)
  endif()
  if(owner STREQUAL "testing")
    if(NOT from_test)
      set(problems "${problems};${user}: \"${spelled}\" is a test helper (testing/), for tests only"
        PARENT_SCOPE)
    endif()
    return()
  endif()
  if(NOT owner IN_LIST "TARVIX_USES_${layer}")
    set(problems
      "${problems};${user}: \"${spelled}\" belongs to ${owner}, which ${layer} does not declare"
      PARENT_SCOPE)
  elseif(included MATCHES "/(tests|bench)/" AND NOT from_test)
    set(problems "${problems};${user}: \"${spelled}\" is a test helper of ${owner}, for tests only"
      PARENT_SCOPE)
  endif()
endfunction()

set(problems "")
foreach(user IN LISTS files)
  layer_of(${user} layer)
  get_filename_component(user_dir ${user} DIRECTORY)
  file(STRINGS ${root}/${user} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" spelled "${line}")
    # As the compiler looks: beside the including file first, then the public headers, then
    # (the include folders a target adds) a file of that path anywhere, the user's own first.
    set(included "")
    get_filename_component(beside ${root}/${user_dir}/${spelled} ABSOLUTE)
    if(EXISTS ${beside} AND NOT IS_DIRECTORY ${beside})
      file(RELATIVE_PATH included ${root} ${beside})
    elseif(DEFINED "public/${spelled}")
      set(included "${public/${spelled}}")
    else()
      get_filename_component(name ${spelled} NAME)
      set(candidates "")
      string(LENGTH "/${spelled}" tail_length)
      foreach(candidate IN LISTS "by_name/${name}")
        string(LENGTH "/${candidate}" candidate_length)
        if(candidate_length LESS tail_length)
          continue()
        endif()
        math(EXPR start "${candidate_length} - ${tail_length}")
        string(SUBSTRING "/${candidate}" ${start} -1 tail)
        if(tail STREQUAL "/${spelled}")
          list(APPEND candidates ${candidate})
        endif()
      endforeach()
      foreach(candidate IN LISTS candidates)
        if(candidate MATCHES "^${layer}/")
          set(included ${candidate})
          break()
        endif()
      endforeach()
      if(NOT included AND candidates)
        list(GET candidates 0 included)
      endif()
    endif()
    if(included)
      check_one(${user} "${layer}" ${included} "${spelled}")
    endif()
  endforeach()
endforeach()

list(REMOVE_ITEM problems "")
if(problems)
  list(LENGTH problems count)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${count} include(s) break the declared layers:\n  ${text}\n"
    "Declare the folder in the includer's tarvix_folder(USES ...) when it belongs there; a "
    "header others need goes to its folder's include/.")
endif()
list(LENGTH files count)
message(STATUS "Includes of ${count} files follow the declared layers.")

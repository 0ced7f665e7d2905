# Tries the layering checks on the fixture project in cmake/tests/layering: configurations with
# declarations, links and orders that keep and that break the rules, where only the broken ones
# may stop the configuration, with a message naming the fault; then the include check on a copy
# of the fixture's sources, clean and with wrong includes planted in it. Run by ctest as
# cmake_layering_check.
#   cmake -DTARVIX_SOURCE_DIR=<repo> -DWORK_DIR=<scratch> [-DGENERATOR=Ninja] -P layering_check.cmake
if(NOT GENERATOR)
  set(GENERATOR Ninja)
endif()
set(fixture ${TARVIX_SOURCE_DIR}/cmake/tests/layering)
set(failures "")

# expect(name expect_success expected_text result output): records a case whose outcome differs.
function(expect name expect_success expected_text result output)
  set(problem "")
  if(expect_success AND NOT result EQUAL 0)
    set(problem "expected success")
  elseif(NOT expect_success AND result EQUAL 0)
    set(problem "expected a failure")
  elseif(expected_text)
    string(FIND "${output}" "${expected_text}" at)
    if(at EQUAL -1)
      set(problem "expected the output to contain '${expected_text}'")
    endif()
  endif()
  if(problem)
    message(STATUS "${name}: ${problem}; output:\n${output}")
    set(failures "${failures};${name}" PARENT_SCOPE)
  else()
    message(STATUS "${name}: as expected")
  endif()
endfunction()

# configure_case(name expect_success expected_text args...)
function(configure_case name expect_success expected_text)
  set(build ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${build})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${build} -G ${GENERATOR}
      -DTARVIX_SOURCE_DIR=${TARVIX_SOURCE_DIR} ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  expect(${name} "${expect_success}" "${expected_text}" "${result}" "${output}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Links that follow the declarations pass.
configure_case(right_links TRUE "")
# A link downwards that low does not declare, and one sideways between siblings, are refused.
configure_case(link_up FALSE "low (low) links high (high)" -DFIXTURE_LOW_LINKS=high)
configure_case(link_sideways FALSE "side (side) links high (high)" -DFIXTURE_SIDE_LINKS=high)
# The declarations name real folders and go round in no circle.
configure_case(uses_no_folder FALSE "low declares it uses 'nowhere'" -DFIXTURE_LOW_USES=nowhere)
configure_case(uses_in_a_circle FALSE "in a circle: low, high" -DFIXTURE_LOW_USES=high
  -DFIXTURE_LOW_LINKS=high)
# Folders are configured in the order of TARVIX_FOLDERS: a user comes after what it uses.
configure_case(out_of_order FALSE "high uses low, which TARVIX_FOLDERS lists after it"
  -DFIXTURE_FOLDERS=high,low,side)
# A listed folder that does not exist is an error, not a silent skip.
configure_case(missing_folder FALSE "names 'absent'" -DFIXTURE_EXTRA_FOLDERS=absent)
# A folder left out by TARVIX_SKIP / TARVIX_ONLY defines nothing, so nothing is checked against it.
configure_case(skipped_folder TRUE "" -DFIXTURE_LOW_LINKS=high -DFIXTURE_SKIP=high)
configure_case(only_one_folder TRUE "" -DFIXTURE_ONLY=low)

# The includes, checked against the declarations written by the right configuration.
set(tree ${WORK_DIR}/tree)
set(layers ${WORK_DIR}/right_links/tarvix_layers.cmake)
# include_case(name expect_success expected_text [file line]): a fresh copy of the sources,
# with `line` appended to `file` when given.
function(include_case name expect_success expected_text)
  file(REMOVE_RECURSE ${tree})
  file(COPY ${fixture}/ DESTINATION ${tree})
  if(ARGC GREATER 3)
    file(APPEND ${tree}/${ARGV3} "${ARGV4}\n")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DTARVIX_SOURCE_DIR=${tree} -DLAYERS=${layers}
      -P ${TARVIX_SOURCE_DIR}/cmake/check_includes.cmake
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  expect(${name} "${expect_success}" "${expected_text}" "${result}" "${output}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS ${layers})
  list(APPEND failures "no_layers_written")
else()
  include_case(includes_as_declared TRUE "")
  include_case(include_of_undeclared_folder FALSE
    "low/src/low.cpp: \"high/high.h\" belongs to high, which low does not declare"
    low/src/low.cpp "#include \"high/high.h\"")
  include_case(include_sideways FALSE
    "side/src/side.cpp: \"high/high.h\" belongs to high, which side does not declare"
    side/src/side.cpp "#include \"high/high.h\"")
  include_case(include_of_private_header FALSE
    "high/src/high.cpp: \"low_detail.h\" is private to low/"
    high/src/high.cpp "#include \"low_detail.h\"")
endif()

if(failures)
  message(FATAL_ERROR "Layering check cases failed:${failures}")
endif()

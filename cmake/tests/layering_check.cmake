# Configures the fixture project in cmake/tests/layering with links that keep and that break the
# layering rule, and checks that only the broken ones stop the configuration, with a message
# naming the offending link. Run by ctest as cmake_layering_check.
#   cmake -DTARVIX_SOURCE_DIR=<repo> -DWORK_DIR=<scratch> [-DGENERATOR=Ninja] -P layering_check.cmake
if(NOT GENERATOR)
  set(GENERATOR Ninja)
endif()
set(fixture ${TARVIX_SOURCE_DIR}/cmake/tests/layering)
set(failures "")

# configure_case(name expect_success expected_text args...)
function(configure_case name expect_success expected_text)
  set(build ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${build})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${build} -G ${GENERATOR}
      -DTARVIX_SOURCE_DIR=${TARVIX_SOURCE_DIR} ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(problem "")
  if(expect_success AND NOT result EQUAL 0)
    set(problem "expected the configuration to pass")
  elseif(NOT expect_success AND result EQUAL 0)
    set(problem "expected the configuration to fail")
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

# A later folder linking an earlier one is the rule.
configure_case(right_link TRUE "")
# An earlier folder linking a later one breaks it, and the message names the link.
configure_case(wrong_link FALSE "low (low) links high (high)" -DFIXTURE_LOW_LINKS=high)
# A listed folder that does not exist is an error, not a silent skip.
configure_case(missing_folder FALSE "names 'absent'" -DFIXTURE_EXTRA_FOLDERS=absent)
# A folder left out by TARVIX_SKIP / TARVIX_ONLY defines nothing, so nothing is checked against it.
configure_case(skipped_later_folder TRUE "" -DFIXTURE_LOW_LINKS=high -DFIXTURE_SKIP=high)
configure_case(only_earlier_folder TRUE "" -DFIXTURE_ONLY=low)

if(failures)
  message(FATAL_ERROR "Layering check cases failed:${failures}")
endif()

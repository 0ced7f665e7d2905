# Fails unless LIBRARY's dynamic symbol table defines exactly the vx_ functions of the
# public header. Run as: cmake -DLIBRARY=<libVoxtrel.so> -DNM=<nm> -P check_exports.cmake
set(expected
  vx_create vx_destroy vx_feed vx_global_cores vx_global_init vx_global_init_moonshine
  vx_global_ready vx_global_shutdown vx_global_threads_per_worker vx_global_workers
  vx_log_text vx_playback_finished vx_set_default_language vx_set_language
  vx_set_log_enabled vx_stop vx_tick)
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${LIBRARY}
  OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX REPLACE "@[^\n]*" "" output "${output}")
string(REPLACE "\n" ";" symbols "${output}")
list(FILTER symbols EXCLUDE REGEX "^$")
list(SORT symbols)
list(SORT expected)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "exported: ${symbols}\nexpected: ${expected}")
endif()
list(LENGTH symbols count)
message(STATUS "${count} symbols exported, as expected")

# The engine's copy of the decoder library calls no C heap function, calls the arena's hooks
# instead, and exports nothing but its renamed entry points.
# Run with -DNM=<nm> -DOBJECT=<the copy's object>.
execute_process(COMMAND ${NM} ${OBJECT} OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} ${OBJECT} failed")
endif()
string(REPLACE "\n" ";" lines "${output}")

set(heapCalls ${lines})
list(FILTER heapCalls INCLUDE REGEX "^ *U (malloc|calloc|realloc|free)$")
if(heapCalls)
  message(FATAL_ERROR "the copy calls the C heap: ${heapCalls}")
endif()

set(hooks ${lines})
list(FILTER hooks INCLUDE REGEX "^ *U Tremor(Malloc|Calloc|Realloc|Free)$")
list(LENGTH hooks hookCount)
if(NOT hookCount EQUAL 4)
  message(FATAL_ERROR "the copy calls ${hookCount} of the 4 arena hooks: ${hooks}")
endif()

set(exported ${lines})
list(FILTER exported INCLUDE REGEX "^[0-9a-f]+ [A-TV-Z] ")
list(FILTER exported EXCLUDE REGEX " OstrelTremor_ov_[a-z_]+$")
if(exported)
  message(FATAL_ERROR "the copy exports more than its entry points: ${exported}")
endif()

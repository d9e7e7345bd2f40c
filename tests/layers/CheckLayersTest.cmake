# The layer check on a small tree with one fault of each kind: it must fail, name each
# offending edge, and pass the allowed ones (a lower layer, a "uses" line, a linked target).
# Run as: cmake -DCHECK=<CheckLayers.cmake> -P CheckLayersTest.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${fixture} -DLAYERS=${fixture}/Layers.txt
          -DLINKS=${fixture}/links.txt -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")

set(failures "")
if(rc EQUAL 0)
  list(APPEND failures "the check passed a tree with bad edges")
endif()
set(expected
  [[src/base/Bad.h includes "mid/Mid.h": src/base (layer 0) -> src/mid (layer 1) points up the order]]
  [[src/side/Side.cpp includes "mid/Mid.h": src/side -> src/mid: the same layer (1), and no 'uses src/side src/mid' line]]
  [[src/top/Top.cpp includes "tests/Helper.h": src/top -> tests, which only consumes the tree]]
  [[src/stray/: a folder missing from Layers.txt]]
  [[src/top/ includes src/base/ (e.g. src/top/Top.cpp), but t_top does not link t_base]]
  [[t_top links t_side, but src/top/ includes nothing of src/side/]]
  [[6 problem(s) with the layer order of Layers.txt]])
foreach(line IN LISTS expected)
  string(FIND "${report}" "${line}" at)
  if(at EQUAL -1)
    list(APPEND failures "missing: ${line}")
  endif()
endforeach()
# Allowed: mid on base and on side (its uses line), side on base, top on mid, and an
# include that is not in the tree.
foreach(allowed [[src/mid/Mid.h]] [[src/side/Side.h]] [[includes "mid/Mid.h": src/top]]
        [[AnExternal]])
  string(FIND "${report}" "${allowed}" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "reported an allowed edge: ${allowed}")
  endif()
endforeach()

if(failures)
  string(JOIN "\n  " failures ${failures})
  message(FATAL_ERROR "CheckLayersTest:\n  ${failures}\nThe check said:\n${report}")
endif()
message("CheckLayersTest: the check names all 6 bad edges of the fixture and none of the good")

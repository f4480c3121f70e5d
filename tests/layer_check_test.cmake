# Runs the layer check (cmake/check_layers.cmake) over the small tree of
# tests/layer_check/, which holds one wrong include of each kind, and
# requires that it fails naming each of them by file and line, and nothing
# that the table allows.
#   cmake -DCHECK=.../check_layers.cmake -DFIXTURE=.../tests/layer_check -P layer_check_test.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The layer check passed a tree with wrong includes:\n${output}")
endif()
set(expected
  "files/walk.cpp:5: #include \"rules/rule_table.h\": files may not include rules"
  "extract/reader.h:3: #include \"ui/dialog.h\": extract may not include ui"
  "res/dialogs.cpp:3: #include \"ui/win_types.h\": res may not include ui"
  "ui/control.cpp:4: #include \"window/main_dialog/rename_dlg.h\": ui may not include window/main_dialog"
  "window/stray/command.cpp: its folder window/stray has no row in the layer table")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The layer check did not say \"${line}\":\n${output}")
  endif()
endforeach()
string(FIND "${output}" "allowed.cpp" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "The layer check refused an include that the table allows:\n${output}")
endif()

# Fails when a source of the lower folders (the engine, the command line, the
# worker program) includes a header of the upper ones (the dialog framework
# and the window's logic): those programs link the engine alone.
#   cmake -DSOURCE_DIR=... -DBELOW="encoding|extract|..." -DABOVE="ui|app|..." -P check_layers.cmake
set(offences "")
string(REPLACE "|" ";" below_folders "${BELOW}")
foreach(folder IN LISTS below_folders)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${ABOVE})/")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
      string(STRIP "${line}" line)
      string(APPEND offences "  ${relative}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "The engine and the command line must not reach the dialogs:\n${offences}")
endif()

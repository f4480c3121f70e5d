# Writes a manual page from its troff template and the program's own --help
# text, so that the page and the program's usage stay the same, and
# compresses it as Debian installs manual pages.
#
#   cmake -DPROGRAM=... -DTEMPLATE=....1.in -DOUTPUT=....1.gz
#         -DVERSION=... -DDATE=YYYY-MM-DD -P man_page.cmake
#
# The template holds @USAGE@ (the help text, escaped for troff and shown as
# it is), @VERSION@ and @DATE@.
execute_process(COMMAND "${PROGRAM}" --help
                OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
# A line that starts with a dot or an apostrophe would be a request.
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REGEX REPLACE "\n$" "" USAGE "${help}")
get_filename_component(page "${OUTPUT}" NAME_WLE)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
configure_file("${TEMPLATE}" "${folder}/${page}" @ONLY)
execute_process(COMMAND gzip -9 -n -f "${folder}/${page}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${folder}/${page} failed")
endif()

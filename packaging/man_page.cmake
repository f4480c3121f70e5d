# Writes a manual page from its troff template and compresses it as Debian
# installs manual pages.
#
#   cmake -DTEMPLATE=....1.in -DOUTPUT=....1.gz -DVERSION=... -DDATE=YYYY-MM-DD
#         (-DPROGRAM=... | -DREFERENCE=... -DLANGUAGE=en|ja) -P man_page.cmake
#
# With PROGRAM the template holds @USAGE@, the program's own --help, escaped
# for troff and shown as it is. With REFERENCE (cli_reference_writer, which
# writes them from kestrune-cli's table of commands and options) it holds
# @SYNOPSIS@, @COMMANDS@, @OPTIONS@, @DEVICES@, @NOTES@ and @EXIT_STATUS@ in
# LANGUAGE. Both hold
# @VERSION@ and @DATE@. The page is kept beside its compressed form.
if(REFERENCE)
  foreach(section synopsis commands options devices notes exit-status)
    execute_process(COMMAND "${REFERENCE}" man "${LANGUAGE}" ${section}
                    OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR text STREQUAL "")
      message(FATAL_ERROR "${REFERENCE} man ${LANGUAGE} ${section} failed (${status})")
    endif()
    string(TOUPPER ${section} name)
    string(REPLACE "-" "_" name ${name})
    string(REGEX REPLACE "\n$" "" ${name} "${text}")
  endforeach()
else()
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
endif()
get_filename_component(page "${OUTPUT}" NAME_WLE)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
configure_file("${TEMPLATE}" "${folder}/${page}" @ONLY)
execute_process(COMMAND gzip -9 -n -k -f "${folder}/${page}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${folder}/${page} failed")
endif()

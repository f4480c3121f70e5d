# Runs the check of the catalogue (cmake/check_texts.pl) over the small tree
# of tests/texts_check/, which holds a Japanese literal outside texts/ of
# each form and a text written twice inside it, and requires that it fails
# naming each of them by file and line, and nothing else: not a comment,
# not a literal without Japanese, not the tests' own.
#   cmake -DPERL=... -DCHECK=.../check_texts.pl -DFIXTURE=.../tests/texts_check -P texts_check_test.cmake
execute_process(COMMAND ${PERL} ${CHECK} ${FIXTURE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The check of the catalogue passed a tree with texts outside it:\n${output}")
endif()
set(expected
  "window/dialog.cpp:3: \"よろしいですか？\": a Japanese text outside the catalogue (texts/)"
  "window/dialog.cpp:4: R\"(生の \"文字列\")\": a Japanese text outside the catalogue (texts/)"
  "texts/twice.h:2: \"二度書いた文\": written twice in the catalogue, also at texts/catalogue.cpp:6")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check of the catalogue did not say\n  ${line}\nbut:\n${output}")
  endif()
endforeach()
string(REGEX MATCHALL "\n" lines "\n${output}")
list(LENGTH lines count)
math(EXPR count "${count} - 1")
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "The check of the catalogue refused more than it should:\n${output}")
endif()

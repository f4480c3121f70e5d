# kestrune's packages, included at the end of CMakeLists.txt.
#
# Linux (KESTRUNE_DESKTOP_FILES, preset "package"): the files of a desktop
# program beside the install rules of the programs (desktop entry, icons in
# the hicolor theme, AppStream metadata, manual pages, bash completion (both
# of kestrune-cli written from its table of options), the
# copyright and changelog of a Debian package) and CPack's Debian package.
# Windows (every build): the icon and version resources of kestrune.exe and
# kestrune-cli.exe, and CPack's zip. scripts/package.sh builds both packages.
#
# The icon is the window's own picture (res/application_icon_picture.h):
# icon_writer writes it as SVG at each size, rsvg-convert renders the PNGs.

set(KESTRUNE_MAINTAINER "The kestrune developers <kestrune@example.org>")
set(KESTRUNE_SUMMARY "rename scanned PDF files from their hidden text layer")
set(KESTRUNE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

# The icon writer runs on the build machine: built as a target of its own
# natively, and with the build machine's compiler when cross-building.
macro(kestrune_icon_tools)
  set(writer_source ${PROJECT_SOURCE_DIR}/packaging/icon_writer.cpp)
  if(CMAKE_CROSSCOMPILING)
    find_program(KESTRUNE_HOST_CXX NAMES c++ g++ REQUIRED)
    set(KESTRUNE_ICON_WRITER ${KESTRUNE_ICON_DIR}/icon_writer)
    add_custom_command(OUTPUT ${KESTRUNE_ICON_WRITER}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTRUNE_ICON_DIR}
      COMMAND ${KESTRUNE_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR} ${writer_source} -o ${KESTRUNE_ICON_WRITER}
      DEPENDS ${writer_source} ${PROJECT_SOURCE_DIR}/res/application_icon_picture.h
      COMMENT "Building the icon writer for the build machine"
      VERBATIM)
    set(KESTRUNE_ICON_WRITER_DEPENDS ${KESTRUNE_ICON_WRITER})
  else()
    add_executable(kestrune_icon_writer ${writer_source})
    target_include_directories(kestrune_icon_writer PRIVATE ${PROJECT_SOURCE_DIR})
    set(KESTRUNE_ICON_WRITER $<TARGET_FILE:kestrune_icon_writer>)
    set(KESTRUNE_ICON_WRITER_DEPENDS kestrune_icon_writer)
  endif()
  find_program(KESTRUNE_RSVG_CONVERT rsvg-convert REQUIRED)
endmacro()

# The picture at `size` pixels: ${KESTRUNE_ICON_DIR}/kestrune-SIZE.svg and
# .png.
function(kestrune_icon_picture size)
  set(svg ${KESTRUNE_ICON_DIR}/kestrune-${size}.svg)
  set(png ${KESTRUNE_ICON_DIR}/kestrune-${size}.png)
  add_custom_command(OUTPUT ${svg} ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTRUNE_ICON_DIR}
    COMMAND ${KESTRUNE_ICON_WRITER} svg ${size} ${svg}
    COMMAND ${KESTRUNE_RSVG_CONVERT} --output ${png} ${svg}
    DEPENDS ${KESTRUNE_ICON_WRITER_DEPENDS}
    COMMENT "Drawing the icon at ${size} pixels"
    VERBATIM)
endfunction()

set(CPACK_PACKAGE_NAME kestrune)
set(CPACK_PACKAGE_VENDOR "The kestrune developers")
set(CPACK_PACKAGE_CONTACT "${KESTRUNE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KESTRUNE_SUMMARY}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Only the programs and the files below; no source package.
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  # The icon resource: pictures of 16 to 256 pixels in one .ico.
  kestrune_icon_tools()
  set(pictures)
  foreach(size 16 24 32 48 256)
    kestrune_icon_picture(${size})
    list(APPEND pictures ${KESTRUNE_ICON_DIR}/kestrune-${size}.png)
  endforeach()
  set(ico ${KESTRUNE_ICON_DIR}/kestrune.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${KESTRUNE_ICON_WRITER} ico ${ico} ${pictures}
    DEPENDS ${pictures} ${KESTRUNE_ICON_WRITER_DEPENDS}
    COMMENT "Writing kestrune.ico"
    VERBATIM)
  add_custom_target(kestrune_windows_icon DEPENDS ${ico})

  # kestrune.exe's manifest names the program's version too.
  set(manifest ${CMAKE_BINARY_DIR}/generated/kestrune.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/programs/win32/kestrune.manifest.in ${manifest} @ONLY)

  # Both programs: the icon that Explorer shows and the version information
  # of the file's properties (packaging/windows/version_info.rc).
  target_sources(kestrune-cli PRIVATE packaging/windows/kestrune-cli.rc)
  set(scripts ${PROJECT_SOURCE_DIR}/programs/win32/kestrune.rc ${PROJECT_SOURCE_DIR}/packaging/windows/kestrune-cli.rc)
  set_source_files_properties(${scripts} PROPERTIES OBJECT_DEPENDS
    "${ico};${manifest};${KESTRUNE_VERSION_HEADER};${PROJECT_SOURCE_DIR}/packaging/windows/version_info.rc")
  foreach(program kestrune kestrune-cli)
    add_dependencies(${program} kestrune_windows_icon)
    target_include_directories(${program} PRIVATE ${KESTRUNE_ICON_DIR} ${PROJECT_SOURCE_DIR}/packaging/windows)
  endforeach()

  # The zip: the two programs, the README, the guide's Windows page and the
  # license as text with Windows line ends, in a folder of their own.
  set(text_dir ${CMAKE_BINARY_DIR}/package-text)
  file(GENERATE OUTPUT ${text_dir}/README.txt INPUT ${PROJECT_SOURCE_DIR}/README.md NEWLINE_STYLE CRLF)
  file(GENERATE OUTPUT ${text_dir}/WINDOWS.txt INPUT ${PROJECT_SOURCE_DIR}/docs/guide/windows.md NEWLINE_STYLE CRLF)
  file(GENERATE OUTPUT ${text_dir}/LICENSE.txt INPUT ${PROJECT_SOURCE_DIR}/LICENSE NEWLINE_STYLE CRLF)
  install(TARGETS kestrune kestrune-cli RUNTIME DESTINATION .)
  install(FILES ${text_dir}/README.txt ${text_dir}/WINDOWS.txt ${text_dir}/LICENSE.txt DESTINATION .)

  # The worker program and the data it finds beside itself (poppler-data's
  # Japanese parts, the language data of the recognition row), and in
  # `licences` the licence of every piece that the binaries and the data
  # hold (each Debian source package's copyright file) with SOURCES.txt,
  # which says which Debian packages, at which versions, they came from.
  if(TARGET kestrune-pdftext)
    install(TARGETS kestrune-pdftext RUNTIME DESTINATION .)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/poppler-data ${CMAKE_BINARY_DIR}/tessdata DESTINATION .)
    set(notices ${KESTRUNE_WINDOWS_DEPS_PREFIX}/share/kestrune-notices)
    set(licences ${CMAKE_BINARY_DIR}/package-licences)
    file(MAKE_DIRECTORY ${licences})
    file(STRINGS ${notices}/sources.txt built_from)
    string(CONCAT sources_text "kestrune-pdftext.exe links these libraries, built as static libraries for\n"
           "64-bit Windows from the Debian source packages (source version):\n")
    foreach(line IN LISTS built_from)
      string(APPEND sources_text "  ${line}\n")
      string(REGEX MATCH "^[^ ]+" source "${line}")
      file(GENERATE OUTPUT ${licences}/${source}.txt INPUT ${notices}/${source}.copyright NEWLINE_STYLE CRLF)
    endforeach()
    string(APPEND sources_text "  and a small iconv of kestrune's own (scripts/windows-deps/, GPL-3.0-or-later).\n"
           "\nThe programs and the worker are linked with these Debian packages of the\n"
           "mingw-w64 tool chain (its C++ runtime, threads and zlib), and ship the data of\n"
           "these Debian packages (poppler-data: Adobe-Japan1 only) (package version):\n")
    foreach(package gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev libz-mingw-w64-dev poppler-data
            tesseract-ocr-jpn tesseract-ocr-eng tesseract-ocr-osd)
      execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE version
                      RESULT_VARIABLE status ERROR_QUIET)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "The zip's notices need the Debian package ${package}")
      endif()
      string(APPEND sources_text "  ${package} ${version}\n")
      file(GENERATE OUTPUT ${licences}/${package}.txt INPUT /usr/share/doc/${package}/copyright NEWLINE_STYLE CRLF)
    endforeach()
    string(APPEND sources_text "\nEach one's licence is in the file of its name here. poppler is\n"
           "GPL-2.0-or-later, Tesseract Apache-2.0, leptonica BSD-2-Clause; kestrune itself is\n"
           "GPL-3.0-or-later (LICENSE.txt). The sources are Debian's, at the versions above.\n")
    file(GENERATE OUTPUT ${licences}/SOURCES.txt CONTENT "${sources_text}" NEWLINE_STYLE CRLF)
    install(DIRECTORY ${licences}/ DESTINATION licences)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kestrune-${PROJECT_VERSION}-windows-x64)
  include(CPack)
  return()
endif()

option(KESTRUNE_DESKTOP_FILES
       "Build and install the files of a desktop program and the Debian package's (needs the window)" OFF)

# kestrune-cli's bash completion and its manual page in English and
# Japanese, written from its table of commands and options
# (packaging/cli_reference_writer.cpp); in a build with the tests too, which
# read them.
if(KESTRUNE_DESKTOP_FILES OR KESTRUNE_TESTS)
  set(reference ${CMAKE_BINARY_DIR}/cli_reference)
  add_executable(cli_reference_writer packaging/cli_reference_writer.cpp cli/option_table.cpp cli/help_text.cpp)
  target_include_directories(cli_reference_writer PRIVATE ${PROJECT_SOURCE_DIR})
  set(KESTRUNE_CLI_COMPLETION ${reference}/kestrune-cli.bash-completion)
  add_custom_command(OUTPUT ${KESTRUNE_CLI_COMPLETION}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${reference}
    COMMAND cli_reference_writer completion > ${KESTRUNE_CLI_COMPLETION}
    DEPENDS cli_reference_writer
    COMMENT "Writing the bash completion of kestrune-cli"
    VERBATIM)
  set(reference_files ${KESTRUNE_CLI_COMPLETION})
  foreach(language en ja)
    set(template ${PROJECT_SOURCE_DIR}/packaging/linux/kestrune-cli.1.in)
    set(folder ${reference}/man)
    if(language STREQUAL "ja")
      set(template ${PROJECT_SOURCE_DIR}/packaging/linux/kestrune-cli.ja.1.in)
      set(folder ${reference}/man/ja)
    endif()
    set(KESTRUNE_CLI_MAN_${language} ${folder}/kestrune-cli.1.gz)
    add_custom_command(OUTPUT ${folder}/kestrune-cli.1.gz ${folder}/kestrune-cli.1
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${CMAKE_COMMAND} -DREFERENCE=$<TARGET_FILE:cli_reference_writer> -DLANGUAGE=${language}
              -DTEMPLATE=${template} -DOUTPUT=${folder}/kestrune-cli.1.gz -DVERSION=${PROJECT_VERSION}
              -DDATE=${KESTRUNE_RELEASE_DATE} -P ${PROJECT_SOURCE_DIR}/packaging/man_page.cmake
      DEPENDS cli_reference_writer ${template} ${PROJECT_SOURCE_DIR}/packaging/man_page.cmake
      COMMENT "Writing the manual page kestrune-cli(1), ${language}"
      VERBATIM)
    list(APPEND reference_files ${folder}/kestrune-cli.1.gz)
  endforeach()
  add_custom_target(kestrune_cli_reference ALL DEPENDS ${reference_files})
  if(TARGET kestrune_tests)
    add_dependencies(kestrune_tests kestrune_cli_reference)
    target_compile_definitions(kestrune_tests PRIVATE KESTRUNE_CLI_REFERENCE_DIR="${reference}")
  endif()
endif()

if(NOT KESTRUNE_DESKTOP_FILES)
  return()
endif()
if(NOT TARGET kestrune)
  message(FATAL_ERROR "KESTRUNE_DESKTOP_FILES needs the window program (KESTRUNE_WITH_QT)")
endif()

set(share ${CMAKE_INSTALL_DATAROOTDIR})
set(generated ${CMAKE_BINARY_DIR}/packaging)
set(linux ${PROJECT_SOURCE_DIR}/packaging/linux)
set(desktop_files)

# The icon in the sizes of the hicolor theme, and the scalable picture.
kestrune_icon_tools()
foreach(size 16 22 24 32 48 64 128 256)
  kestrune_icon_picture(${size})
  list(APPEND desktop_files ${KESTRUNE_ICON_DIR}/kestrune-${size}.png)
  install(FILES ${KESTRUNE_ICON_DIR}/kestrune-${size}.png
          DESTINATION ${share}/icons/hicolor/${size}x${size}/apps RENAME kestrune.png)
endforeach()
install(FILES ${KESTRUNE_ICON_DIR}/kestrune-256.svg DESTINATION ${share}/icons/hicolor/scalable/apps RENAME kestrune.svg)

# The window's manual page, from its --help; kestrune-cli's, in English and
# in Japanese, from its table (above).
install(FILES ${KESTRUNE_CLI_MAN_en} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KESTRUNE_CLI_MAN_ja} DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
foreach(program kestrune)
  set(page ${generated}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/man
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DTEMPLATE=${linux}/${program}.1.in
            -DOUTPUT=${page} -DVERSION=${PROJECT_VERSION} -DDATE=${KESTRUNE_RELEASE_DATE}
            -P ${PROJECT_SOURCE_DIR}/packaging/man_page.cmake
    DEPENDS ${program} ${linux}/${program}.1.in ${PROJECT_SOURCE_DIR}/packaging/man_page.cmake
    COMMENT "Writing the manual page ${program}(1)"
    VERBATIM)
  list(APPEND desktop_files ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The AppStream metadata and the Debian changelog carry the version and the
# release date.
configure_file(${linux}/io.github.kestrune.metainfo.xml.in ${generated}/io.github.kestrune.metainfo.xml @ONLY)
# The changelog's date in RFC 2822 form; the day of the week by Zeller's
# congruence.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date_parts "${KESTRUNE_RELEASE_DATE}")
set(year ${CMAKE_MATCH_1})
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
set(y ${year})
set(m ${month})
if(m LESS 3)
  math(EXPR m "${m} + 12")
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${day} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400) % 7")
set(weekday_names Sat Sun Mon Tue Wed Thu Fri)
list(GET weekday_names ${weekday} weekday_name)
math(EXPR month_index "${month} - 1")
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET month_names ${month_index} month_name)
set(KESTRUNE_CHANGELOG_DATE "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000")
configure_file(${linux}/changelog.in ${generated}/changelog @ONLY)
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND gzip -9 -n -c ${generated}/changelog > ${generated}/changelog.gz
  DEPENDS ${generated}/changelog
  VERBATIM)
list(APPEND desktop_files ${generated}/changelog.gz)

add_custom_target(kestrune_desktop_files ALL DEPENDS ${desktop_files})

install(FILES ${linux}/kestrune.desktop DESTINATION ${share}/applications)
install(FILES ${generated}/io.github.kestrune.metainfo.xml DESTINATION ${share}/metainfo)
install(FILES ${KESTRUNE_CLI_COMPLETION} DESTINATION ${share}/bash-completion/completions
        RENAME kestrune-cli)
install(FILES ${linux}/copyright ${generated}/changelog.gz DESTINATION ${share}/doc/kestrune)

# The Debian package. Its dependencies on libraries are dpkg-shlibdeps'
# reading of the programs; what they need at run time beyond libraries is
# recommended: the platform plugins of Qt, a Japanese font, poppler's CJK
# data, the recognition row's language data, Qt's Japanese texts, the
# desktop's opener.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-qpa-plugins, fonts-ipafont-gothic | fonts-japanese-gothic, poppler-data, tesseract-ocr-jpn, tesseract-ocr-eng, tesseract-ocr-osd, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Copiers and document scanners save searchable PDF files: page images with
an invisible text layer. kestrune reads that text layer, proposes a new name
for each document from keyword rules, lets the names be checked and edited
in a list, and renames the files in one go, never over an existing file.
.
The package holds the window program kestrune, which the desktop's menu
starts and a file manager can open PDF files with, and the command line
kestrune-cli for scripts.")
include(CPack)

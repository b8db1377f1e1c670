# Writes the slidecaster-cli man page from the program's own usage text, so the two cannot drift.
# cmake -DCLI=<slidecaster-cli> -DOUT=<file.1> -DVERSION=<v> -P ManPage.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${CLI} --help
  OUTPUT_VARIABLE out ERROR_VARIABLE usage RESULT_VARIABLE result)
string(APPEND usage "${out}")
string(FIND "${usage}" "usage:" start)
if(start LESS 0)
  message(FATAL_ERROR "slidecaster-cli --help printed no usage")
endif()
string(SUBSTRING "${usage}" ${start} -1 usage)
string(REGEX REPLACE "^usage:\n" "" usage "${usage}")
# One tagged paragraph per command: the command in bold, its arguments (with their continuation lines)
# below. roff: backslashes and hyphens escaped, and no line may start with a dot or quote.
string(REPLACE "\\" "\\e" usage "${usage}")
string(REPLACE "-" "\\-" usage "${usage}")
string(REPLACE ";" "\\;" usage "${usage}")
string(REPLACE "\n" ";" lines "${usage}")
set(synopsis "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^slidecaster\\\\-cli ([a-z]+)(.*)$")
    string(APPEND synopsis ".TP\n.B slidecaster\\-cli ${CMAKE_MATCH_1}\n")
    set(line "${CMAKE_MATCH_2}")
    string(STRIP "${line}" line)
  endif()
  if(line MATCHES "^[.']")
    set(line "\\&${line}")
  endif()
  string(APPEND synopsis "${line}\n")
endforeach()
set(usage "${synopsis}")
string(TIMESTAMP today "%Y-%m-%d" UTC)
file(WRITE ${OUT} ".TH SLIDECASTER\\-CLI 1 \"${today}\" \"Slidecaster ${VERSION}\" \"User Commands\"
.SH NAME
slidecaster\\-cli \\- make slideshow videos from photographs without the window
.SH SYNOPSIS
${usage}
.SH DESCRIPTION
.B slidecaster\\-cli
drives the same core as the
.BR slidecaster (1)
window: it creates and inspects project files, makes their videos, and encodes pictures straight to a
video file.
.B demo
makes two slideshows of the sample pictures.
.SH FILES
An installed copy reads its data from
.I share/slidecaster
beside its
.I bin
folder and writes its preferences under
.IR \$XDG_CONFIG_HOME/slidecaster ,
its log under
.IR \$XDG_STATE_HOME/slidecaster ,
its project folders under
.I \$XDG_DATA_HOME/slidecaster
and its videos under the user's videos folder.
A build tree whose program folder is writable keeps everything in that folder.
")

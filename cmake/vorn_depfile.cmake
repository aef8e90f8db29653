# Makes every name in a dependency file absolute. vorn runs in the directory
# of the file it translates and names the files it inlined as it opened them,
# relative to that directory, while make and ninja read relative names
# against the build directory:
#
#   cmake -DINPUT=raw.d -DOUTPUT=out.d -DBASE_DIR=dir -P vorn_depfile.cmake
#
#   /b/x_kr.c: /s/x.c defs.h   becomes   /b/x_kr.c: /s/x.c /s/defs.h
#
# Names are in make's form, "\ " for a blank, "\#" for '#' and "$$" for '$';
# a backslash at the end of a line continues it. OUTPUT is replaced whole,
# never left half written.
foreach(variable INPUT OUTPUT BASE_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "vorn_depfile.cmake: -D${variable}=... is missing")
  endif()
endforeach()

# Stand-ins, bytes that no name holds: for an escaped blank, which is no
# separator, and for ';', which CMake would take for a list separator.
string(ASCII 1 blank_mark)
string(ASCII 2 semicolon_mark)

# The name a word of the file stands for, and the word for a name.
function(unescape_name word out_var)
  string(REPLACE "${blank_mark}" " " word "${word}")
  string(REPLACE "\\#" "#" word "${word}")
  string(REPLACE "$$" "$" word "${word}")
  set(${out_var} "${word}" PARENT_SCOPE)
endfunction()
function(escape_name name out_var)
  string(REPLACE "$" "$$" name "${name}")
  string(REPLACE "#" "\\#" name "${name}")
  string(REPLACE " " "${blank_mark}" name "${name}")
  string(REPLACE ";" "${semicolon_mark}" name "${name}")
  set(${out_var} "${name}" PARENT_SCOPE)
endfunction()

file(READ "${INPUT}" text)
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\\\n" " " text "${text}")
string(REPLACE "\\ " "${blank_mark}" text "${text}")
string(REPLACE ";" "${semicolon_mark}" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(result "")
foreach(line IN LISTS lines)
  string(REGEX MATCHALL "[^ \t]+" words "${line}")
  set(new_words "")
  foreach(word IN LISTS words)
    set(colon "")
    if(word MATCHES "^(.*):$")
      set(word "${CMAKE_MATCH_1}")
      set(colon ":")
    endif()
    if(NOT word STREQUAL "")
      unescape_name("${word}" name)
      if(NOT IS_ABSOLUTE "${name}")
        cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY "${BASE_DIR}" NORMALIZE)
        escape_name("${name}" word)
      endif()
    endif()
    list(APPEND new_words "${word}${colon}")
  endforeach()
  list(JOIN new_words " " new_line)
  string(APPEND result "${new_line}\n")
endforeach()
# The last line feed of the file gave one empty line too many.
string(REGEX REPLACE "\n\n$" "\n" result "${result}")
string(REPLACE "${blank_mark}" "\\ " result "${result}")
string(REPLACE "${semicolon_mark}" ";" result "${result}")

file(WRITE "${OUTPUT}.tmp" "${result}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

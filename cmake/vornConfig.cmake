# The CMake package of VORN, the translator of ANSI C into K&R C. A project
# that builds for a K&R compiler writes
#
#   find_package(vorn REQUIRED)
#   vorn_translate(kr_sources SOURCES main.c util.c OPTIONS -il)
#
# and gets custom commands that write main_kr.c and util_kr.c into its build
# directory; kr_sources lists their absolute paths. It defines:
#
#   vorn::vorn           the installed program, an imported executable
#   vorn_translate()     see below
#   vorn_WRITES_DEPFILE  true when this vorn writes dependency files
#                        (--depfile): translations made with -i or -il are
#                        then redone when a file they inlined changes
#
# Every path is found from this file's own place, so the installed tree may
# be moved. Needs CMake 3.20 (DEPFILE with the Makefile generators).
if(CMAKE_VERSION VERSION_LESS 3.20)
  set(vorn_FOUND FALSE)
  set(vorn_NOT_FOUND_MESSAGE "vorn_translate needs CMake 3.20 or newer, this is ${CMAKE_VERSION}")
  return()
endif()
# find_package gave this file a policy scope of its own; vorn_translate keeps
# these settings wherever it is called. CMP0116 NEW: names in a DEPFILE are
# read the same way by every generator.
cmake_policy(VERSION 3.20)

if(NOT TARGET vorn::vorn)
  include(${CMAKE_CURRENT_LIST_DIR}/vornTargets.cmake)
endif()

# The program tells whether it writes dependency files in its --help.
get_target_property(_vorn_program vorn::vorn LOCATION)
execute_process(COMMAND "${_vorn_program}" --help
                OUTPUT_VARIABLE _vorn_help ERROR_QUIET RESULT_VARIABLE _vorn_help_status)
if(_vorn_help_status EQUAL 0 AND _vorn_help MATCHES "--depfile")
  set(vorn_WRITES_DEPFILE TRUE)
else()
  set(vorn_WRITES_DEPFILE FALSE)
endif()
unset(_vorn_program)
unset(_vorn_help)
unset(_vorn_help_status)

# vorn_translate(<out_var> SOURCES <file>... [OPTIONS <option>...]
#                [OUTPUT_DIR <dir>] [TARGET <target>])
#
# Adds one custom command per source that translates it with vorn and the
# OPTIONS (-e, -i, -il, -t, -v). The translation of dir/name.c is
# <OUTPUT_DIR>/name_kr.c; OUTPUT_DIR defaults to the current build directory,
# and relative names are taken from the current source directory (sources)
# and the current build directory (OUTPUT_DIR). <out_var> receives the
# absolute paths of the translations, in the order of SOURCES; list them as
# sources of a target, or in the DEPENDS of add_custom_target(), to have them
# made.
#
# Each command runs in the directory of its source, so that quoted #include
# names are found there as they are by the C compiler. With TARGET, the
# include directories of that target (those its compiler gets with -I) are
# passed as --include-dir, where strict mode looks for the quoted headers
# whose declarations it reads. With -i or -il, and a
# vorn that writes dependency files, the build learns which files were
# inlined and redoes the translation when one of them changes.
function(vorn_translate out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT_DIR;TARGET" "SOURCES;OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vorn_translate: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "vorn_translate: no SOURCES given")
  endif()

  # vorn takes any other word, "-x" included, for a file name.
  set(inlining FALSE)
  foreach(word IN LISTS arg_OPTIONS)
    if(word MATCHES "^-[iI]")
      set(inlining TRUE)
    elseif(NOT word MATCHES "^(-[eEtTvV]|--.)")
      message(FATAL_ERROR "vorn_translate: \"${word}\" is not an option of vorn")
    endif()
  endforeach()

  set(output_dir ${CMAKE_CURRENT_BINARY_DIR})
  if(DEFINED arg_OUTPUT_DIR)
    cmake_path(ABSOLUTE_PATH arg_OUTPUT_DIR BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
               NORMALIZE OUTPUT_VARIABLE output_dir)
  endif()
  file(MAKE_DIRECTORY ${output_dir})

  # One --include-dir=DIR word for each include directory of the target, as
  # the build generates them; none when it has none.
  set(include_arguments "")
  if(DEFINED arg_TARGET)
    set(dirs "$<TARGET_PROPERTY:${arg_TARGET},INCLUDE_DIRECTORIES>")
    set(include_arguments "$<$<BOOL:${dirs}>:--include-dir=$<JOIN:${dirs},$<SEMICOLON>--include-dir=>>")
  endif()

  set(outputs "")
  foreach(source IN LISTS arg_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
               NORMALIZE OUTPUT_VARIABLE input)
    cmake_path(GET input PARENT_PATH input_dir)
    cmake_path(GET input STEM LAST_ONLY stem)
    cmake_path(GET input EXTENSION LAST_ONLY extension)
    set(output ${output_dir}/${stem}_kr${extension})
    if(output IN_LIST outputs)
      message(FATAL_ERROR "vorn_translate: two SOURCES would both be translated to ${output}")
    endif()
    list(APPEND outputs ${output})

    set(depfile_arguments "")
    if(inlining AND vorn_WRITES_DEPFILE)
      # vorn names the inlined files as it opened them, relative to the
      # source's directory; the build reads relative names against the build
      # directory, so a second step makes them absolute.
      set(depfile_arguments
          COMMAND ${CMAKE_COMMAND} -DINPUT=${output}.vorn.d -DOUTPUT=${output}.d
                  -DBASE_DIR=${input_dir} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/vorn_depfile.cmake
          BYPRODUCTS ${output}.vorn.d
          DEPFILE ${output}.d)
      set(vorn_command $<TARGET_FILE:vorn::vorn> ${arg_OPTIONS} ${include_arguments}
                       --depfile ${output}.vorn.d ${input} ${output})
    else()
      set(vorn_command $<TARGET_FILE:vorn::vorn> ${arg_OPTIONS} ${include_arguments} ${input} ${output})
    endif()

    add_custom_command(
      OUTPUT ${output}
      COMMAND ${vorn_command}
      ${depfile_arguments}
      DEPENDS ${input} $<TARGET_FILE:vorn::vorn>
      WORKING_DIRECTORY ${input_dir}
      COMMENT "Translating ${source} into K&R C"
      COMMAND_EXPAND_LISTS
      VERBATIM)
  endforeach()
  set(${out_var} ${outputs} PARENT_SCOPE)
endfunction()

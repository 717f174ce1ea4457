# Every library of the project is declared the same way: one static library
# per folder, all sharing one precompiled header so that a 2-core build
# parses Qt and the standard library once.
#
# Two kinds of library: logic (Qt Core and Gui: data, text documents,
# painting to PDF) and windows (Qt Widgets and PrintSupport on top). A logic
# library does not see the widget headers, so a widget in it does not compile.

add_library(zorv_logic INTERFACE)
target_link_libraries(zorv_logic INTERFACE Qt6::Core Qt6::Gui)
target_include_directories(zorv_logic INTERFACE ${PROJECT_SOURCE_DIR} ${FIREBIRD_INCLUDE_DIR})
target_compile_options(zorv_logic INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-maybe-uninitialized)

add_library(zorv_windows INTERFACE)
target_link_libraries(zorv_windows INTERFACE zorv_logic Qt6::Widgets Qt6::PrintSupport)

# With ZORV_FORCE_INCLUDE_PCH the same header is force-included instead of
# precompiled: each file parses it again, but ccache can then share objects
# between several checkouts (a precompiled header is never byte-identical).
# The common header holds Qt Core and the standard library only, so both
# kinds of library share it.
option(ZORV_FORCE_INCLUDE_PCH "Force-include the common header instead of precompiling it" OFF)
if(ZORV_FORCE_INCLUDE_PCH)
  target_compile_options(zorv_logic INTERFACE -include ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()

add_library(zorv_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(zorv_pch PUBLIC zorv_logic)
target_precompile_headers(zorv_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)

add_library(zorv_pch_windows STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(zorv_pch_windows PUBLIC zorv_windows)
target_precompile_headers(zorv_pch_windows PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)

# Every logic library, for the windows-free link check (tests/system).
set_property(GLOBAL PROPERTY ZORV_LOGIC_LIBRARIES "")

function(_zorv_refuse_unparsed fn)
  if(ARGN)
    message(FATAL_ERROR "${fn}: unknown arguments: ${ARGN}")
  endif()
endfunction()

# Libraries compile as unity builds too: a batch of a folder's files parses
# the shared headers once. A file whose file-local names repeat another's in
# the same library is compiled on its own (cmake/CompileApart.cmake).
# ZORV_UNITY_LIBRARIES=OFF compiles every library file on its own again: to
# find which file a batch's error comes from, or to measure the difference.
option(ZORV_UNITY_LIBRARIES "Compile the libraries as unity builds" ON)
# 0 puts a whole library in one batch: a build with it shows every name that
# repeats anywhere in a library, not only within today's batches of eight.
set(ZORV_UNITY_BATCH_SIZE 8 CACHE STRING "Files per unity batch of a library (0: the whole library)")
include(${CMAKE_CURRENT_LIST_DIR}/CompileApart.cmake)

function(_zorv_static_library name kind)
  add_library(${name} STATIC ${ARGN})
  if(ZORV_UNITY_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZORV_UNITY_BATCH_SIZE})
  endif()
  foreach(src IN LISTS ARGN)
    get_filename_component(abs "${src}" ABSOLUTE)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
    if(rel IN_LIST ZORV_COMPILE_APART)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  if(kind STREQUAL "WINDOWS")
    target_link_libraries(${name} PUBLIC zorv_windows)
    target_precompile_headers(${name} REUSE_FROM zorv_pch_windows)
  else()
    target_link_libraries(${name} PUBLIC zorv_logic)
    target_precompile_headers(${name} REUSE_FROM zorv_pch)
    set_property(GLOBAL APPEND PROPERTY ZORV_LOGIC_LIBRARIES ${name})
  endif()
endfunction()

# zorv_add_library(<name> SOURCES ... [DEPS ...] [WINDOWS])
# A logic library, or a windows library with WINDOWS.
function(zorv_add_library name)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;DEPS" ${ARGN})
  _zorv_refuse_unparsed(zorv_add_library ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_WINDOWS)
    _zorv_static_library(${name} WINDOWS ${ARG_SOURCES})
  else()
    _zorv_static_library(${name} LOGIC ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# zorv_add_subsystem(NAME <name> LOGIC <sources> [WINDOWS <sources>]
#                    [DEPS ...] [WINDOWS_DEPS ...])
# A subsystem folder: <name> holds its data modules and logic (no Qt
# Widgets), <name>_windows its windows over that logic (sources under
# windows/), linked with <name>, the DEPS and the WINDOWS_DEPS.
function(zorv_add_subsystem)
  cmake_parse_arguments(ARG "" "NAME" "LOGIC;WINDOWS;DEPS;WINDOWS_DEPS" ${ARGN})
  _zorv_refuse_unparsed(zorv_add_subsystem ${ARG_UNPARSED_ARGUMENTS})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "zorv_add_subsystem: NAME is required")
  endif()
  if(NOT ARG_LOGIC)
    message(FATAL_ERROR "zorv_add_subsystem(${ARG_NAME}): LOGIC sources are required")
  endif()
  if(ARG_WINDOWS_DEPS AND NOT ARG_WINDOWS)
    message(FATAL_ERROR "zorv_add_subsystem(${ARG_NAME}): WINDOWS_DEPS without WINDOWS sources")
  endif()
  _zorv_static_library(${ARG_NAME} LOGIC ${ARG_LOGIC})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  if(ARG_WINDOWS)
    _zorv_static_library(${ARG_NAME}_windows WINDOWS ${ARG_WINDOWS})
    target_link_libraries(${ARG_NAME}_windows PUBLIC ${ARG_NAME} ${ARG_WINDOWS_DEPS})
  endif()
endfunction()

# A program whose own files declare no Qt meta-object needs no moc step: for
# the test and benchmark programs that step only compiled an empty file
# against the precompiled header, a few seconds each. A file's header of the
# same name counts too, where a class is declared apart from its code.
function(_zorv_moc_only_where_needed name)
  foreach(src IN LISTS ARGN)
    get_filename_component(abs "${src}" ABSOLUTE)
    get_filename_component(dir "${abs}" DIRECTORY)
    get_filename_component(stem "${abs}" NAME_WE)
    foreach(candidate "${abs}" "${dir}/${stem}.h")
      if(EXISTS "${candidate}")
        file(STRINGS "${candidate}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|\\.moc\"")
        if(hits)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# zorv_add_executable(<name> SOURCES ... [DEPS ...])
# Programs are windows-level: they may show dialogs.
function(zorv_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  _zorv_refuse_unparsed(zorv_add_executable ${ARG_UNPARSED_ARGUMENTS})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zorv_windows ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM zorv_pch_windows)
  _zorv_moc_only_where_needed(${name} ${ARG_SOURCES})
endfunction()

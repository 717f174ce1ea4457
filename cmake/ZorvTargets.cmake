# Every library of the project is declared the same way: one static library
# per folder, all sharing one precompiled header so that a 2-core build
# parses Qt and the standard library once.

add_library(zorv_common INTERFACE)
target_link_libraries(zorv_common INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
target_include_directories(zorv_common INTERFACE ${PROJECT_SOURCE_DIR} ${FIREBIRD_INCLUDE_DIR})
target_compile_options(zorv_common INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-maybe-uninitialized)

# With ZORV_FORCE_INCLUDE_PCH the same header is force-included instead of
# precompiled: each file parses it again, but ccache can then share objects
# between several checkouts (a precompiled header is never byte-identical).
option(ZORV_FORCE_INCLUDE_PCH "Force-include the common header instead of precompiling it" OFF)
if(ZORV_FORCE_INCLUDE_PCH)
  target_compile_options(zorv_common INTERFACE -include ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()

add_library(zorv_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(zorv_pch PUBLIC zorv_common)
target_precompile_headers(zorv_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)

# zorv_add_library(<name> SOURCES ... [DEPS ...])
function(zorv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC zorv_common ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM zorv_pch)
endfunction()

# zorv_add_executable(<name> SOURCES ... [DEPS ...])
function(zorv_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zorv_common ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM zorv_pch)
endfunction()

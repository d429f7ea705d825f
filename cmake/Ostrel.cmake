# Build conventions shared by every component.
#
# A component is one directory holding one static library; its CMakeLists.txt calls
# ostrel_library() and names what it depends on. Aggregating directories call
# ostrel_add_subdirectories(), so adding a component never means editing a list elsewhere.

set(OSTREL_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

add_compile_options(-Wall -Wextra)
# Win32-style records are zero-initialised with "= {}" and partial initialisers throughout.
add_compile_options(-Wno-missing-field-initializers)

if(OSTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(OSTREL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(OSTREL_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Include roots: the platform layer, the engine (component headers such as "Win/Os/Exception.h"
# and the core headers "Ostrel/core/..."), the game, and the content kit.
include_directories(
  ${OSTREL_ROOT}/platform
  ${OSTREL_ROOT}/game/EngineOstrel/pc
  ${OSTREL_ROOT}/game/EngineOstrel/pc/include
  ${OSTREL_ROOT}/game/code
  ${OSTREL_ROOT}/tools)

# Adds every immediate subdirectory that has a CMakeLists.txt, in name order.
function(ostrel_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(dir ${child} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# ostrel_library(<name> [DEPENDS <targets>...] [OPTIONS <compile options>...])
# A static library of every .cpp/.c file in the current directory.
function(ostrel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;OPTIONS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  if(ARG_OPTIONS)
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  endif()
endfunction()

# ostrel_test(<name> [THREADED] [DEPENDS <targets>...])
# One GoogleTest program of every .cpp file in the current directory, registered with CTest.
# Tests run headless: SDL renders offscreen on Mesa and plays to a dummy audio device.
# THREADED programs prove work shared between threads: their tests carry the label "threads",
# and the target threaded_tests builds them all, so that a ThreadSanitizer build can build and
# run just these.
function(ostrel_test name)
  cmake_parse_arguments(ARG "THREADED" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(labels)
  if(ARG_THREADED)
    add_dependencies(threaded_tests ${name})
    set(labels LABELS threads)
  endif()
  # Single-valued properties only: test discovery drops everything after a ';' in a value.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT SDL_VIDEODRIVER=offscreen ENVIRONMENT_MODIFICATION SDL_AUDIODRIVER=set:dummy ${labels})
endfunction()

# ostrel_bench(<name> <source> [DEPENDS <targets>...])
function(ostrel_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# ostrel_fuzz(<name> <source> [DEPENDS <targets>...])
function(ostrel_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

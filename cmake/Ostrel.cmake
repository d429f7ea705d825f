# Build conventions shared by every component.
#
# A component is one directory holding one static library; its CMakeLists.txt calls
# ostrel_library() and names what it depends on. Aggregating directories call
# ostrel_add_subdirectories(), so adding a component never means editing a list elsewhere.

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH OSTREL_ROOT)

add_compile_options(-Wall -Wextra)
# Win32-style records are zero-initialised with "= {}" and partial initialisers throughout.
add_compile_options(-Wno-missing-field-initializers)
# The test build stops at the first warning, so that none settles in unnoticed. Headers of other
# projects come in as system headers, whose warnings the compiler does not report.
if(OSTREL_WERROR)
  add_compile_options(-Werror)
endif()

# GCC's "undefined" leaves out float-cast-overflow: a float from damaged data (NaN, infinite,
# out of range) converted to an integer type is undefined as well.
if(OSTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(OSTREL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# The tests' own sources are most of a test tree's work and hold none of the game, which is built
# as its players get it: they are optimised little, and not at all in the sanitized builds. Those
# exist to run the tests: optimised less, with line tables as their only debug information, they
# build in half the time, and a sanitizer's report still names file and line. GCC 12 finds bounds
# faults in its own string code where it inlines it into a source that starts from a precompiled
# header (as test sources do, tests/CMakeLists.txt), and not in the same source without one; the
# sanitized tree, which does not inline there, keeps these warnings as errors.
set(OSTREL_TEST_SOURCE_OPTIONS -O1 -Wno-array-bounds -Wno-stringop-overflow)
if(OSTREL_SANITIZE OR OSTREL_TSAN)
  add_compile_options(-O1 -g1)
  set(OSTREL_TEST_SOURCE_OPTIONS -O0)
endif()
if(OSTREL_BUILD_FUZZ)
  # Fatal as in the test build: a recovered report would let a run that found undefined
  # behaviour still end as clean.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Layer roots: a header is included by its path below the root of its layer, for example
# "Win/Os/Exception.h" (engine), "kernel32/thread.h" (platform), "volume/VolumeWriter.h" (content
# kit) or "engine/Gx/Support/offscreen_target.h" (test helpers). No root is global: each library
# publishes only its own directory, so a component sees the headers of what it links and nothing
# else, and an include across a layer it does not link fails to build.
set(OSTREL_LAYER_ROOTS
  ${OSTREL_ROOT}/platform
  ${OSTREL_ROOT}/game/EngineOstrel/pc
  ${OSTREL_ROOT}/game/code
  ${OSTREL_ROOT}/tools
  ${OSTREL_ROOT}/tests)

# Publishes the current directory's headers to <target> and whatever links it: a folder of the
# build tree holds a link to this directory under its path below the layer root.
function(ostrel_publish_headers target)
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL INTERFACE_LIBRARY)
    set(scope INTERFACE)
  endif()
  foreach(root ${OSTREL_LAYER_ROOTS})
    cmake_path(IS_PREFIX root ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE inside)
    if(inside)
      cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${root} OUTPUT_VARIABLE relative)
      set(published ${CMAKE_BINARY_DIR}/include/${target})
      # Anew at every configure: a component that moved must not leave its old link behind.
      file(REMOVE_RECURSE ${published})
      cmake_path(GET relative PARENT_PATH parent)
      file(MAKE_DIRECTORY ${published}/${parent})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${published}/${relative} SYMBOLIC)
      target_include_directories(${target} ${scope} ${published})
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} is in no layer")
endfunction()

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
  ostrel_publish_headers(${name})
  if(ARG_OPTIONS)
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  endif()
endfunction()

# ostrel_test(<name> [THREADED | OWN_PROGRAM] [LABEL <label>] [FILTER <pattern>] [DEPENDS <targets>...])
# The tests of the current directory: every .cpp file in it, compiled as the object library <name>
# (which takes the directory's compile definitions and dependencies) and linked into the test
# program of its subsystem, one per folder below tests/engine and tests/game and one for each other
# folder of tests/ (tests/engine/Gx/Frame goes into tests_engine_gx, tests/tools/wave into
# tests_tools), so that the engine's libraries are linked a dozen times rather than once per folder.
# A program's tests are registered with CTest one by one and run headless: SDL renders offscreen on
# Mesa and plays to a dummy audio device.
# THREADED tests prove work shared between threads: they go into a program of their own per
# subsystem (tests_engine_audio_threads), whose tests carry the label "threads", and the target
# threaded_tests builds these programs, so that a ThreadSanitizer build can build and run just them.
# OWN_PROGRAM tests prove what a program registers before main by linking: they are the program
# <name>, which links nothing else; LABEL gives their tests a CTest label, and FILTER (a gtest
# filter) registers only the tests it matches.
# Test sources start from the precompiled GoogleTest headers (tests/CMakeLists.txt), but for those of
# OWN_PROGRAM tests: compiled for an executable (-fPIE) rather than a library, they cannot use them.
function(ostrel_test name)
  cmake_parse_arguments(ARG "THREADED;OWN_PROGRAM" "LABEL;FILTER" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_OWN_PROGRAM)
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${OSTREL_TEST_SOURCE_OPTIONS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
    set(options)
    if(ARG_LABEL)
      list(APPEND options LABELS ${ARG_LABEL})
    endif()
    if(ARG_FILTER)
      list(APPEND options TEST_FILTER ${ARG_FILTER})
    endif()
    ostrel_discover_tests(${name} ${options})
    return()
  endif()
  add_library(${name} OBJECT ${sources})
  target_compile_options(${name} PRIVATE ${OSTREL_TEST_SOURCE_OPTIONS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM ostrel_test_headers)

  cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${OSTREL_ROOT}/tests OUTPUT_VARIABLE relative)
  string(REPLACE "/" ";" parts ${relative})
  list(GET parts 0 layer)
  set(program tests_${layer})
  list(LENGTH parts depth)
  if((layer STREQUAL "engine" OR layer STREQUAL "game") AND depth GREATER 1)
    list(GET parts 1 subsystem)
    string(APPEND program _${subsystem})
  endif()
  string(TOLOWER ${program} program)
  set(labels)
  if(ARG_THREADED)
    string(APPEND program _threads)
    set(labels LABELS threads)
  endif()

  if(NOT TARGET ${program})
    add_executable(${program})
    target_link_libraries(${program} PRIVATE GTest::gtest_main)
    if(ARG_THREADED)
      add_dependencies(threaded_tests ${program})
    endif()
    ostrel_discover_tests(${program} ${labels})
  endif()
  target_link_libraries(${program} PRIVATE ${name})
endfunction()

# Registers every test of <program> with CTest, each run in a process of its own; the arguments
# after it are properties of the tests, then optionally TEST_FILTER <pattern>.
function(ostrel_discover_tests program)
  # Single-valued properties only: test discovery drops everything after a ';' in a value.
  gtest_discover_tests(${program}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT SDL_VIDEODRIVER=offscreen ENVIRONMENT_MODIFICATION SDL_AUDIODRIVER=set:dummy ${ARGN})
endfunction()

# ostrel_kit_program(<name> <sources>... [DEPENDS <targets>...])
# A program of the content kit: it starts as the platform's programs do (kernel32's start: closed
# standard streams opened on /dev/null, SIGPIPE ignored), its command line goes through
# tools/command_line, and it reads and replaces files through tools/files. Its name joins the global
# property OSTREL_KIT_PROGRAMS, the one list of the kit's programs, which their tests run every one of.
function(ostrel_kit_program name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE platform_kernel32 tools_command_line tools_files ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY OSTREL_KIT_PROGRAMS ${name})
endfunction()

# ostrel_bench(<name> <source> [DEPENDS <targets>...])
function(ostrel_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${OSTREL_ROOT}/bench/support)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# ostrel_fuzz(<name> <source> [DEPENDS <targets>...])
function(ostrel_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# ostrel_fuzz_corpus(<corpus> <a file it writes> [DEPENDS <targets>...])
# A program of the kit, seed_<corpus>, built from seed_<corpus>.cpp, writes a fuzz target's first
# corpus into corpus/<corpus> of the build folder; the file named tells the build that it has.
function(ostrel_fuzz_corpus corpus_name first_file)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(seed seed_${corpus_name})
  add_executable(${seed} ${seed}.cpp ${OSTREL_ROOT}/fuzz/support/seed_folder.cpp)
  target_include_directories(${seed} PRIVATE ${OSTREL_ROOT}/fuzz/support)
  target_link_libraries(${seed} PRIVATE ${ARG_DEPENDS})
  set(corpus ${CMAKE_BINARY_DIR}/corpus/${corpus_name})
  add_custom_command(OUTPUT ${corpus}/${first_file}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${corpus}
                     COMMAND ${seed} ${corpus}
                     DEPENDS ${seed} VERBATIM)
  add_custom_target(fuzz_${corpus_name}_corpus ALL DEPENDS ${corpus}/${first_file})
endfunction()

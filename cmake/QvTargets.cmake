# Helpers shared by every component's CMakeLists.txt.

# The standard headers nearly every source of the tree includes. Parsing them is more than half
# of a typical library source's compile (about 1.5 s of 2.7 under the sanitizers); read once into
# a precompiled header, a library source compiles in about two thirds of the time.
set(QV_COMMON_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <iterator> <map> <memory> <mutex> <optional> <set> <span>
  <sstream> <string> <string_view> <thread> <unordered_map> <utility> <vector>)

# qv_add_deliverable(NAME SOURCES...): a driver library loaded by file name, built as
# ${QV_DRIVER_DIR}/NAME.so with only its extern "C" entry points visible.
function(qv_add_deliverable name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${QV_DRIVER_DIR})
  # The versions and plug-in lists show a module by its display name ("Comments"); the driver's
  # own files say so with SpecialBuild "1".
  set(display ${name})
  foreach(pair "QWUC31RT=Core" "DEVO31VE=User Interface" "QWFS31RT=Main Feature Set"
               "QWRC31RT=Resources" "QWRG31RT=Render" "QWXL31RT=PCL XL" "QW5C31RT=PCL5c"
               "QW5E31RT=PCL5e" "QWPD31RT=Output to PDF" "QWSW31RT=Security Watermark"
               "QWWM31RT=Watermark" "QWPF31RT=Profile" "QWPO31RT=Poster" "QWPE31RT=Prologue/Epilogue")
    string(REPLACE "=" ";" kv "${pair}")
    list(GET kv 0 k)
    if(k STREQUAL name)
      list(GET kv 1 display)
    endif()
  endforeach()
  qv_embed_version(${name} SPECIAL_BUILD 1 COMMENTS "${display}")
endfunction()

# qv_embed_version(TARGET [DESCRIPTION text] [FILE_TYPE VFT_DLL|VFT_DRV|...] [FILE_SUBTYPE n]
#                  [SPECIAL_BUILD text] [COMMENTS text]):
# gives TARGET the project's version record (platform/version), read back by
# GetFileVersionInfoW without loading the library.
function(qv_embed_version target)
  cmake_parse_arguments(V "" "DESCRIPTION;FILE_TYPE;FILE_SUBTYPE;SPECIAL_BUILD;COMMENTS" "" ${ARGN})
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/platform/version/version_record.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
  set(tweak ${PROJECT_VERSION_TWEAK})
  if(tweak STREQUAL "")
    set(tweak 0)
  endif()
  set(defs
    QV_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    QV_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    QV_VERSION_PATCH=${PROJECT_VERSION_PATCH}
    QV_VERSION_TWEAK=${tweak}
    QV_MODULE_NAME="${target}")
  if(V_DESCRIPTION)
    list(APPEND defs "QV_FILE_DESCRIPTION=\"${V_DESCRIPTION}\"")
  endif()
  if(V_FILE_TYPE)
    list(APPEND defs QV_FILE_TYPE=${V_FILE_TYPE})
  endif()
  if(V_FILE_SUBTYPE)
    list(APPEND defs QV_FILE_SUBTYPE=${V_FILE_SUBTYPE})
  endif()
  if(DEFINED V_SPECIAL_BUILD)
    list(APPEND defs "QV_SPECIAL_BUILD=\"${V_SPECIAL_BUILD}\"")
  endif()
  if(V_COMMENTS)
    list(APPEND defs "QV_COMMENTS=\"${V_COMMENTS}\"")
  endif()
  # Per target (not per source file): several deliverables share the one record source.
  target_compile_definitions(${target} PRIVATE ${defs})
endfunction()

# qv_embed_resources(TARGET DIR): compiles the resource sources in DIR (dialogs/, strings/,
# pngs/, bitmaps/, icons/, xml/; tools/rctool) into TARGET's ELF section ".qv_rsrc", which
# FindResource and its kin read from the file without loading the library. rctool build checks
# what it writes; CTest checks the built library again.
function(qv_embed_resources target dir)
  get_filename_component(dir ${dir} ABSOLUTE)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  add_custom_command(
    OUTPUT ${out}.qvrs ${out}.cpp
    COMMAND rctool build ${dir} ${out}.qvrs --embed ${out}.cpp
    DEPENDS rctool ${sources}
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out}.cpp)
  # The generated source names the section file in an .incbin, which the compiler cannot see.
  set_source_files_properties(${out}.cpp PROPERTIES OBJECT_DEPENDS ${out}.qvrs)
  if(QV_BUILD_TESTS)
    add_test(NAME rctool.check.${target} COMMAND rctool check $<TARGET_FILE:${target}>)
  endif()
endfunction()

# qv_test_compile_options(TARGET): how a test program's own sources are compiled. Every test
# source parses GoogleTest and GoogleMock first: the programs share one precompiled header of
# them, made once for the tree (qv_test_pch). Under the sanitizers the test sources are compiled
# without optimisation: the code under test keeps the tree's level, the checks are the same at
# -O0, and a test source compiles in less than half the time.
function(qv_test_compile_options target)
  if(NOT TARGET qv_test_pch)
    # A program compiled as every test program is, so that each can read its precompiled header.
    add_executable(qv_test_pch ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
    target_link_libraries(qv_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(qv_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${QV_COMMON_HEADERS})
    if(QV_SANITIZE)
      target_compile_options(qv_test_pch PRIVATE -O0)
    endif()
    qv_pch_without_time(qv_test_pch)
  endif()
  target_precompile_headers(${target} REUSE_FROM qv_test_pch)
  if(QV_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# qv_add_test_program(NAME SOURCES... LIBS libs...): one GoogleTest program per component.
function(qv_add_test_program name)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET qv_gtest_main)
    add_library(qv_gtest_main STATIC ${CMAKE_SOURCE_DIR}/cmake/gtest_suite_main.cpp)
    target_link_libraries(qv_gtest_main PUBLIC GTest::gtest)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest qv_gtest_main GTest::gmock)
  qv_test_compile_options(${name})
  qv_add_test_suites(${name} ENVIRONMENT "QV_DRIVER_DIR=${QV_DRIVER_DIR}")
endfunction()

# qv_add_test_suites(TARGET [ENVIRONMENT vars...]): once TARGET is linked, one CTest test a
# GoogleTest suite of it, TARGET.SUITE, run in TARGET's build folder (QvTestSuites.cmake).
function(qv_add_test_suites target)
  cmake_parse_arguments(S "" "" "ENVIRONMENT" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${out}
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D NAME=${target}
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} "-D ENVIRONMENT=${S_ENVIRONMENT}"
            -D OUT=${out} -P ${CMAKE_SOURCE_DIR}/cmake/QvTestSuites.cmake
    VERBATIM)
  # Until the program is built, a test that says so.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake
    "if(EXISTS [==[${out}]==])\n  include([==[${out}]==])\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
endfunction()

# qv_add_tab_test_program(NAME SOURCES... LIBS libs... [INCLUDES dirs...] [DEPENDS targets...]):
# the test program of a tab or dialog of the main feature set. It finds the shared fixtures of
# the core and the tabs, and the built driver directory (QV_BUILT_DRIVER_DIR) holds the resource
# library QWRC31RT and the DEPENDS targets when it runs.
function(qv_add_tab_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;INCLUDES;DEPENDS" ${ARGN})
  qv_add_test_program(${name} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
  if(NOT TARGET ${name})
    return()
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/core/umcore/tests
    ${CMAKE_SOURCE_DIR}/modules/featureset/fsmain/tabs/tests ${T_INCLUDES})
  add_dependencies(${name} QWRC31RT ${T_DEPENDS})
  target_compile_definitions(${name} PRIVATE QV_BUILT_DRIVER_DIR="${QV_DRIVER_DIR}")
endfunction()

# qv_add_sheet_test(NAME SCRIPT [LEAD args...] [MIDDLE args...] [MODULES targets...]): a qvsheet
# script over the demo printer, run as
#   sh SCRIPT LEAD... qvsheet qvprint jwpdctl MIDDLE... DEVO31VE QWFS31RT QWRG31RT QWRC31RT QWPE31RT MODULES...
# (the driver libraries the script copies into its driver directory come last). Added once the
# whole tree is read, so that the programs and libraries of later folders are known.
function(qv_add_sheet_test name script)
  # A deferred call reads its arguments when it runs: the values go in as bracket texts now.
  set(arguments "")
  foreach(argument ${name} ${script} ${ARGN})
    string(APPEND arguments " [==[${argument}]==]")
  endforeach()
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==] CALL qv_add_sheet_test_now${arguments})")
endfunction()

function(qv_add_sheet_test_now name script)
  if(NOT (QV_BUILD_TESTS AND TARGET qvsheet AND TARGET qvprint AND TARGET jwpdctl AND TARGET DEVO31VE))
    return()
  endif()
  cmake_parse_arguments(S "" "" "LEAD;MIDDLE;MODULES" ${ARGN})
  set(libraries)
  foreach(library DEVO31VE QWFS31RT QWRG31RT QWRC31RT QWPE31RT ${S_MODULES})
    list(APPEND libraries $<TARGET_FILE:${library}>)
  endforeach()
  add_test(NAME ${name}
    COMMAND sh ${script} ${S_LEAD} $<TARGET_FILE:qvsheet> $<TARGET_FILE:qvprint> $<TARGET_FILE:jwpdctl> ${S_MIDDLE}
            ${libraries})
endfunction()

# qv_add_fuzzer(NAME SOURCES... LIBS libs... [INCLUDES dirs...] [DEFINES defs...] CORPUS dir):
# a libFuzzer target whose seed corpus replays under CTest as a regression test. The target
# exists only with clang, so everything it needs is given here rather than set on it afterwards.
function(qv_add_fuzzer name)
  if(NOT QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS;INCLUDES;DEFINES" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(F_INCLUDES)
    target_include_directories(${name} PRIVATE ${F_INCLUDES})
  endif()
  if(F_DEFINES)
    target_compile_definitions(${name} PRIVATE ${F_DEFINES})
  endif()
  if(QV_BUILD_TESTS AND F_CORPUS)
    # The bounds of the fuzzing runs, with room for a loaded machine: an input of the corpus
    # that takes longer or more memory fails as the run that found it would.
    add_test(NAME fuzz.${name} COMMAND ${name} -runs=0 -timeout=30 -rss_limit_mb=2048 ${F_CORPUS})
  endif()
endfunction()

# qv_add_bench(NAME SOURCES... LIBS libs...): a Google Benchmark program (built, not run by CTest).
function(qv_add_bench name)
  if(NOT QV_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # The benchmarks' shared helpers (bench/include).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/include)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# qv_find_bench_peer(PREFIX MODULE): the outside library a benchmark measures itself against,
# through pkg-config, as the imported target PkgConfig::PREFIX; PREFIX_FOUND tells whether it is
# there (a benchmark without its peer is not built).
macro(qv_find_bench_peer prefix module)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
  endif()
  if(NOT ${prefix}_FOUND)
    message(STATUS "${module} development files missing: the benchmark against it is not built")
  endif()
endmacro()

# qv_add_feature_module(NAME SOURCES... [RESOURCES dir] [OUTPUT_DIRECTORY dir]): a feature module
# on the framework fm_common (modules/common): a driver library NAME.so whose source expands
# QV_FEATURE_MODULE_EXPORTS. Its resources (text tables, pictures, dialogs) come from RESOURCES,
# by default data/resources/NAME/ when that folder exists. OUTPUT_DIRECTORY puts a test module
# outside the driver directory.
function(qv_add_feature_module name)
  cmake_parse_arguments(M "" "RESOURCES;OUTPUT_DIRECTORY" "" ${ARGN})
  qv_add_deliverable(${name} ${M_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE fm_common)
  if(M_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIRECTORY})
  endif()
  if(NOT M_RESOURCES AND EXISTS ${CMAKE_SOURCE_DIR}/data/resources/${name})
    set(M_RESOURCES ${CMAKE_SOURCE_DIR}/data/resources/${name})
  endif()
  if(M_RESOURCES)
    qv_embed_resources(${name} ${M_RESOURCES})
  endif()
endfunction()

# qv_pch_without_time(TARGET): TARGET's precompiled header holds no time stamp (clang), so that
# ccache finds the sources compiled with it again once it is made again (CMakeLists.txt).
function(qv_pch_without_time target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# qv_common_pch(): gives every C++ library and program of the tree that has no precompiled
# header of its own the one of QV_COMMON_HEADERS. A precompiled header is read only by a source
# compiled as it was (position-independent code for a library or for a program, the same
# visibility, the same optimisation, a fuzz target's instrumentation), so there is one for each
# such kind, each made once by a holder target compiled as that kind is. Left out: the test
# programs, which have their own (qv_test_pch), the targets compiled without the sanitizers in
# a sanitizer tree (whose language options a header made with them does not match), and the
# targets marked QV_OWN_HEADERS (a check that each header includes what it needs, which a header
# read before it would hide). Run once the whole tree is read.
function(qv_common_pch)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(own DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${own})
  endwhile()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(own ${target} QV_OWN_HEADERS)
    get_target_property(pch ${target} PRECOMPILE_HEADERS)
    get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(sources ${target} SOURCES)
    if(own OR pch OR reuse OR "${options}" MATCHES "-O0|-fno-sanitize=" OR NOT "${sources}" MATCHES "\\.cpp(;|$)")
      continue()
    endif()
    if("${options}" MATCHES "-fsanitize=fuzzer")
      set(kind fuzzer)
    elseif(type STREQUAL "EXECUTABLE")
      set(kind program)
    else()
      set(kind library)
    endif()
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(inlines ${target} VISIBILITY_INLINES_HIDDEN)
    if(inlines)
      set(inlines ON)
    else()
      set(inlines OFF)
    endif()
    set(holder qv_pch_${kind}_${visibility}_${inlines})
    if(NOT TARGET ${holder})
      if(kind STREQUAL program)
        add_executable(${holder} ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
      elseif(kind STREQUAL fuzzer)
        # Compiled as a fuzz target is; linked as an ordinary program (the sanitizer runtime
        # has the coverage hooks), since it has no fuzzing entry point.
        add_executable(${holder} ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
        target_compile_options(${holder} PRIVATE -fsanitize=fuzzer)
      else()
        add_library(${holder} STATIC ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
      endif()
      set_target_properties(${holder} PROPERTIES CXX_VISIBILITY_PRESET ${visibility}
                            VISIBILITY_INLINES_HIDDEN ${inlines})
      # C sources (a few in the tree) are compiled without it.
      set(headers)
      foreach(header IN LISTS QV_COMMON_HEADERS)
        list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
      endforeach()
      target_precompile_headers(${holder} PRIVATE ${headers})
      qv_pch_without_time(${holder})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endforeach()
endfunction()

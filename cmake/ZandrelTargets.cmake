# Every .cpp below a layer's folders belongs to that layer's library, so adding a
# file needs no edit here.

function(zandrel_glob_sources out)
    cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
    set(result)
    foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND result ${found})
    endforeach()
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER result EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}(/|$)")
    endforeach()
    list(SORT result)
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# A static library; a layer that has no sources yet still gets a linkable target.
function(zandrel_add_library name sources)
    if(NOT sources)
        set(placeholder ${CMAKE_BINARY_DIR}/${name}_placeholder.cpp)
        file(WRITE ${placeholder} "// ${name} has no sources yet\n")
        set(sources ${placeholder})
    endif()
    add_library(${name} STATIC ${sources})
endfunction()

# Compiles the target's sources in batches of batch_size files when ZANDREL_UNITY_BUILD is on. A
# source that cannot share a batch (its own include paths or flags) sets SKIP_UNITY_BUILD_INCLUSION.
# zandrel_cut_unity_batches then decides which sources share a batch; with KEEP_ORDER the batches
# follow the order the sources are listed in instead: for a test program, where GoogleTest runs
# the tests in the order its batches register them, so another cut would run them in another
# order.
function(zandrel_unity_build target batch_size)
    cmake_parse_arguments(ARG "KEEP_ORDER" "" "" ${ARGN})
    if(ZANDREL_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
        if(NOT ARG_KEEP_ORDER)
            set_property(GLOBAL APPEND PROPERTY ZANDREL_UNITY_TARGETS ${target})
        endif()
    endif()
endfunction()

# Cuts the batches of every unity-built target so that a batch holds sources reaching the same
# core headers (scripts/unity_groups.py says how): a touch of one of them then recompiles the
# batches of the sources that reach it, not nearly every batch. Called once every target is
# defined, when the sources that compile on their own are known.
# A build scans again (a second or so) when a file the last scan read has changed, before it
# compiles anything; CMake runs again only when that changes the batches, as when a source
# starts or stops reaching a core header. A source added or taken away runs CMake anyway.
function(zandrel_cut_unity_batches)
    get_property(targets GLOBAL PROPERTY ZANDREL_UNITY_TARGETS)
    if(NOT targets)
        return()
    endif()
    set(manifest "include ${CMAKE_SOURCE_DIR}\ninclude ${CMAKE_SOURCE_DIR}/tests\n")
    foreach(target IN LISTS targets)
        get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        string(APPEND manifest "target ${target} ${batch_size}\n")
        foreach(src IN LISTS sources)
            if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(cpp|cc|c)$")
                continue()
            endif()
            get_source_file_property(alone ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
            if(NOT alone)
                get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
                string(APPEND manifest "source ${path}\n")
            endif()
        endforeach()
    endforeach()
    set(manifest_file ${CMAKE_BINARY_DIR}/unity-groups.manifest)
    set(groups_file ${CMAKE_BINARY_DIR}/unity-groups.txt)
    # Rewritten only when it changes: the build scans again when it does.
    file(WRITE ${manifest_file}.new "${manifest}")
    file(COPY_FILE ${manifest_file}.new ${manifest_file} ONLY_IF_DIFFERENT)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/unity_groups.py
                            ${manifest_file} ${groups_file}
                    COMMAND_ERROR_IS_FATAL ANY)
    file(STRINGS ${groups_file} lines)
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^(([^ ]+)_[0-9]+) (.*)$" line "${line}")
        set_property(SOURCE "${CMAKE_MATCH_3}" TARGET_DIRECTORY ${CMAKE_MATCH_2}
            PROPERTY UNITY_GROUP ${CMAKE_MATCH_1})
    endforeach()
    foreach(target IN LISTS targets)
        set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
    endforeach()
    # Ninja brings build.ninja up to date before it builds anything else, so the scan below
    # runs first when a file it read last time has changed (its depfile names them: a file
    # since deleted only makes it run). It rewrites the list of batches only when the batches
    # change, and only then does CMake run again (custom commands are restat: an output left
    # alone counts as clean).
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${groups_file} ${CMAKE_SOURCE_DIR}/scripts/unity_groups.py)
    add_custom_command(OUTPUT ${groups_file}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/unity_groups.py
                ${manifest_file} ${groups_file} ${CMAKE_BINARY_DIR}/unity-groups.d
        DEPENDS ${manifest_file} ${CMAKE_SOURCE_DIR}/scripts/unity_groups.py
        DEPFILE ${CMAKE_BINARY_DIR}/unity-groups.d
        COMMENT "Checking which core headers the unity-built sources reach")
    add_custom_target(zandrel_unity_groups DEPENDS ${groups_file})
endfunction()

# One GoogleTest executable per folder below tests/ that holds sources.
function(zandrel_add_test_area dir)
    if(dir STREQUAL "view" OR dir STREQUAL "app" OR dir STREQUAL "platform")
        # Its sub-folders' tests (one per room of view/, app/ or platform/) belong to this program
        # too, but for platform/wx's, which have a program of their own.
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/platform/wx/")
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    endif()
    if(NOT sources)
        return()
    endif()
    string(REPLACE "/" "_" area ${dir})
    set(exe test_${area})
    add_executable(${exe} ${sources} $<TARGET_OBJECTS:zandrel_leak_suppressions>)
    if(dir MATCHES "^(app|view|tools|dialogs|gui|platform/wx)(/|$)")
        target_link_libraries(${exe} PRIVATE zandrel_ui)
    else()
        target_link_libraries(${exe} PRIVATE zandrel_core)
    endif()
    target_link_libraries(${exe} PRIVATE zandrel_test_shapes zandrel_test_support GTest::gmock GTest::gtest_main)
    # Test programs parse the same system headers in every file: they share one precompiled
    # header. They are built without optimisation; the code they test keeps its own flags.
    target_precompile_headers(${exe} REUSE_FROM zandrel_test_pch)
    target_compile_options(${exe} PRIVATE -O0)
    # Batches of test sources: a test file's helpers live in its anonymous namespace, or in a
    # namespace named after the file where another file of the program has a helper of the same
    # name. A source that includes X's headers compiles on its own: X names its constants with
    # macros (None, Bool, Status, ...) that would rewrite the names in the sources after it.
    zandrel_unity_build(${exe} ${ZANDREL_TEST_UNITY_BATCH} KEEP_ORDER)
    foreach(src IN LISTS sources)
        file(STRINGS ${src} x11 REGEX "^#include <X11/" LIMIT_COUNT 1)
        if(x11)
            set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
    # Each program runs in a few shards (GoogleTest's own sharding) rather than one process per
    # test: starting a sanitized process costs more than most tests, and a shard still runs its
    # tests one after the other in a fresh process of its own, so they stay independent of the
    # other shards. Failures name the test in the shard's output.
    set(shards ${ZANDREL_TEST_SHARDS})
    set(launcher)
    set(lock)
    if(dir MATCHES "^(app|gui|dialogs|platform/wx)(/|$)")
        # These tests open windows, move the pointer and read the screen: a window mapped by a
        # test running beside them on the same display would take the keyboard focus from them.
        # Each shard gets a virtual display of its own where Xvfb is installed; elsewhere they
        # take turns on the one display, one shard each.
        if(ZANDREL_XVFB)
            set(launcher bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/RunOnOwnDisplay.sh)
        else()
            set(shards 1)
            set(lock RESOURCE_LOCK test_display)
        endif()
    endif()
    # A fresh tree has no record of how long each test took, so ctest would start them in the
    # order they are listed: the known long programs start first, so the short ones fill the
    # cores at the end rather than a long one running alone.
    set(cost 0)
    if(DEFINED ZANDREL_TEST_COST_${area})
        set(cost ${ZANDREL_TEST_COST_${area}})
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        set(test ${exe}.${index})
        add_test(NAME ${test} COMMAND ${launcher} $<TARGET_FILE:${exe}>)
        set_tests_properties(${test} PROPERTIES
            ENVIRONMENT "${ZANDREL_TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
            COST ${cost} ${lock})
    endforeach()
endfunction()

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

# One GoogleTest executable per folder below tests/ that holds sources.
function(zandrel_add_test_area dir)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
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
    target_link_libraries(${exe} PRIVATE zandrel_test_support GTest::gmock GTest::gtest_main)
    # Test programs parse the same system headers in every file: precompile them once per
    # program. They are built without optimisation; the code they test keeps its own flags.
    target_precompile_headers(${exe} PRIVATE ${ZANDREL_TEST_PRECOMPILED})
    target_compile_options(${exe} PRIVATE -O0)
    set(properties ENVIRONMENT "${ZANDREL_TEST_ENVIRONMENT}")
    if(dir MATCHES "^(app|gui|platform/wx)(/|$)")
        # These tests open windows on the shared test display, move its one pointer and read
        # its screen: a window mapped by a test running beside them would take the keyboard
        # focus from them, so they take turns.
        list(APPEND properties RESOURCE_LOCK test_display)
    endif()
    gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties})
endfunction()

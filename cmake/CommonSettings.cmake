# Compile settings shared by every target of the project.
add_library(toran_settings INTERFACE)
target_compile_features(toran_settings INTERFACE cxx_std_20)
target_compile_definitions(toran_settings INTERFACE QT_USE_QSTRINGBUILDER QT_NO_FOREACH)
target_compile_options(toran_settings INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(TORAN_WERROR)
    target_compile_options(toran_settings INTERFACE -Werror)
endif()
if(TORAN_SANITIZE)
    target_compile_options(toran_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
    target_link_options(toran_settings INTERFACE -fsanitize=address,undefined)
endif()

# Every library of the project globs its own folder, so adding a source file needs no edit here.
# Its headers are included as "<folder>/<name>.h" by the library itself and by what links it, and by
# nothing else: each library has an include root of its own in the build tree holding only a link
# to its folder, so a header of a library that is not linked is not found.
function(toran_add_folder_library name folder)
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    set(_exclude ${ARGN})
    foreach(_ex IN LISTS _exclude)
        list(REMOVE_ITEM _sources ${CMAKE_SOURCE_DIR}/${folder}/${_ex})
    endforeach()
    if(NOT _sources)
        message(FATAL_ERROR "${name}: no sources in ${folder}")
    endif()
    add_library(${name} STATIC ${_sources} ${_headers})
    set(_root ${CMAKE_BINARY_DIR}/include/${name})
    get_filename_component(_parent ${_root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${_root}/${folder} SYMBOLIC)
    target_include_directories(${name} PUBLIC ${_root})
    target_link_libraries(${name} PUBLIC toran_settings)
endfunction()

# A test executable of GoogleTest cases; its cases are registered with ctest one by one.
function(toran_add_test_suite name)
    cmake_parse_arguments(ARG "" "MAIN" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_MAIN)
        set(ARG_MAIN ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES} ${ARG_MAIN})
    target_link_libraries(${name} PRIVATE toran_test_support ${ARG_LIBS} GTest::gtest GTest::gmock
                                          toran_settings)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

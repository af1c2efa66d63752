# ambrel_add_library(<name> [DEPS <targets>...] [SUBDIRS <dirs>...])
# One static library per subsystem directory, made of every .cpp/.h in the directory and in
# the named subdirectories. Includes are written from src/: #include "foundation/path.h".
function(ambrel_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
    set(patterns *.cpp *.h *.qrc)
    foreach(dir ${ARG_SUBDIRS})
        list(APPEND patterns ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    endforeach()
    list(TRANSFORM patterns PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    if(NOT sources)
        # A layer that has no code yet still exists for the layers above it.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
    target_compile_options(${name} PRIVATE ${AMBREL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_precompile_headers(${name} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/qt_pch.h>")
endfunction()

# ambrel_add_tests(LIBS <targets>... [ENVIRONMENT <VAR=value>...])
# Every tests/<dir>/tst_<topic>.cpp becomes one QTest program and one ctest entry named
# <dir>_<topic>, run offscreen with its own runtime and temp folder.
function(ambrel_add_tests)
    cmake_parse_arguments(ARG "" "" "LIBS;ENVIRONMENT" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" prefix "${rel}")
    # Paths come from a generated header rather than -D flags so that every test can reuse
    # one precompiled header.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/testpaths.h.in
        "#pragma once\n"
        "#define TESTS_SOURCE_DIR \"${CMAKE_CURRENT_SOURCE_DIR}\"\n"
        "#define TESTS_BINARY_DIR \"${CMAKE_CURRENT_BINARY_DIR}\"\n"
        "#define PROJECT_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\"\n"
        "#define PROJECT_BINARY_DIR \"${PROJECT_BINARY_DIR}\"\n")
    configure_file(${CMAKE_CURRENT_BINARY_DIR}/testpaths.h.in
        ${CMAKE_CURRENT_BINARY_DIR}/testpaths.h COPYONLY)
    foreach(src ${tests})
        get_filename_component(topic ${src} NAME_WE)
        string(REGEX REPLACE "^tst_" "" topic ${topic})
        set(target tst_${prefix}_${topic})
        add_executable(${target} ${src})
        target_compile_options(${target} PRIVATE ${AMBREL_WARNINGS})
        target_link_libraries(${target} PRIVATE Qt::Test Qt::Widgets ${ARG_LIBS})
        target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
        target_precompile_headers(${target} REUSE_FROM ambrel_test_pch)
        set(runtime ${CMAKE_CURRENT_BINARY_DIR}/run-${topic})
        file(MAKE_DIRECTORY ${runtime})
        file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        add_test(NAME ${prefix}_${topic} COMMAND ${target} WORKING_DIRECTORY ${runtime})
        set_tests_properties(${prefix}_${topic} PROPERTIES
            TIMEOUT 300
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${runtime};TMPDIR=${runtime};QT_LOGGING_RULES=qt.qpa.*=false;${ARG_ENVIRONMENT}")
    endforeach()
endfunction()

# ambrel_add_subdirectories()
# Adds every directory below the current one that has a CMakeLists.txt, at any depth, so that
# tests, benchmarks and fuzzers of a new library need no edit of a shared list.
function(ambrel_add_subdirectories)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT lists)
    foreach(list_file ${lists})
        get_filename_component(dir ${list_file} DIRECTORY)
        add_subdirectory(${dir})
    endforeach()
endfunction()

# The precompiled Qt headers. Compiling them costs seconds, so the libraries share one and the
# tests another (the tests' adds QtTest, whose headers depend on the Qt modules a program
# links), rather than each target building its own. The compiler takes a precompiled header
# only where every macro defined when it was made is defined alike, so each is made with the
# Qt module macros that all of its users have: QtCore's for the libraries, QtTest's and
# QtWidgets' for the tests. The other modules' headers come in through their include folders
# alone; nothing in them depends on those macros.
function(ambrel_precompiled_headers)
    if(TARGET ambrel_pch)
        return()
    endif()
    set(qt_pch "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/qt_pch.h>")
    set(test_pch "$<$<COMPILE_LANGUAGE:CXX>:<QtTest>>")
    foreach(pch ambrel_pch ambrel_test_pch)
        add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
        target_include_directories(${pch} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt::Gui,INTERFACE_INCLUDE_DIRECTORIES>
            $<TARGET_PROPERTY:Qt::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
            $<TARGET_PROPERTY:Qt::Xml,INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_options(${pch} PRIVATE ${AMBREL_WARNINGS})
        set_target_properties(${pch} PROPERTIES AUTOMOC OFF)
    endforeach()
    target_link_libraries(ambrel_pch PRIVATE Qt::Core)
    target_precompile_headers(ambrel_pch PRIVATE ${qt_pch})
    target_link_libraries(ambrel_test_pch PRIVATE Qt::Test Qt::Widgets)
    target_precompile_headers(ambrel_test_pch PRIVATE ${qt_pch} ${test_pch})
endfunction()

# The compilation of a target's moc output is generated; it holds only moc code, or nothing
# at all for a program whose Q_OBJECT classes include their moc file themselves. Loading the
# precompiled header for it costs more than it saves.
function(ambrel_skip_pch_for_mocs target)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
        set(mocs ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp)
        set_source_files_properties(${mocs} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# ambrel_add_library(<name> [DEPS <targets>...] [SUBDIRS <dirs>...])
# One static library per subsystem directory, made of every .cpp/.h in the directory and in
# the named subdirectories. Includes are written from src/: #include "foundation/path.h".
# DEPS names the libraries below it and every Qt module or system library the directory's own
# code uses (Qt::Core, Qt::Widgets, Qt::Network, PkgConfig::HUNSPELL...); a module the layers
# below link need not be repeated. Nothing else is linked.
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
    ambrel_precompiled_headers()
    target_precompile_headers(${name} REUSE_FROM ambrel_pch)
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
    set(environment QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=qt.qpa.*=false)
    if(SANITIZE)
        # Qt's platform plugin keeps its screens until the process ends; the suppressions keep
        # those out of the leak report. Undefined behaviour fails the test like a leak does.
        set(supp ${PROJECT_SOURCE_DIR}/tests/support/qtplatform.supp)
        list(APPEND environment LSAN_OPTIONS=suppressions=${supp}:print_suppressions=0
            UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1)
    endif()
    foreach(src ${tests})
        get_filename_component(topic ${src} NAME_WE)
        string(REGEX REPLACE "^tst_" "" topic ${topic})
        set(target tst_${prefix}_${topic})
        add_executable(${target} ${src})
        target_compile_options(${target} PRIVATE ${AMBREL_WARNINGS})
        target_link_libraries(${target} PRIVATE Qt::Test Qt::Widgets ${ARG_LIBS})
        target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
        ambrel_precompiled_headers()
        target_precompile_headers(${target} REUSE_FROM ambrel_test_pch)
        ambrel_skip_pch_for_mocs(${target})
        set(runtime ${CMAKE_CURRENT_BINARY_DIR}/run-${topic})
        file(MAKE_DIRECTORY ${runtime})
        file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        add_test(NAME ${prefix}_${topic} COMMAND ${target} WORKING_DIRECTORY ${runtime})
        set_tests_properties(${prefix}_${topic} PROPERTIES
            TIMEOUT 300
            ENVIRONMENT "${environment};XDG_RUNTIME_DIR=${runtime};TMPDIR=${runtime};${ARG_ENVIRONMENT}")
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

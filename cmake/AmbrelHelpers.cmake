# ambrel_add_library(<name> [DEPS <targets>...] [SUBDIRS <dirs>...] [SUBDIRS_ONLY])
# One static library per subsystem directory, made of every .cpp/.h in the directory and in
# the named subdirectories (only in those with SUBDIRS_ONLY, for a part of a subsystem that
# other programs link without the rest). With AMBREL_UNITY_BUILD its sources compile in batches of eight,
# which parse the Qt headers once per batch instead of once per source; names in anonymous
# namespaces must therefore differ between the sources of one library. Includes are written
# from src/: #include "foundation/path.h".
# DEPS names the libraries below it and every Qt module or system library the directory's own
# code uses (Qt::Core, Qt::Widgets, Qt::Network, PkgConfig::HUNSPELL...); a module the layers
# below link need not be repeated. Nothing else is linked.
function(ambrel_add_library name)
    cmake_parse_arguments(ARG "SUBDIRS_ONLY" "" "DEPS;SUBDIRS" ${ARGN})
    set(patterns)
    if(NOT ARG_SUBDIRS_ONLY)
        set(patterns *.cpp *.h *.qrc)
    endif()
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
    if(AMBREL_VERIFY_HEADERS)
        # Each header compiled on its own, with nothing included before it
        # (all_verify_interface_header_sets, built with everything).
        set(headers ${sources})
        list(FILTER headers INCLUDE REGEX "\\.h$")
        target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}/src
            FILES ${headers})
        set_target_properties(${name} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
        # The check only needs the compiler to accept each header: no debug information.
        target_compile_options(${name} INTERFACE
            $<$<STREQUAL:$<TARGET_PROPERTY:NAME>,${name}_verify_interface_header_sets>:-g0>)
    endif()
    target_compile_options(${name} PRIVATE ${AMBREL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${AMBREL_UNITY_BUILD})
endfunction()

# ambrel_add_tests(LIBS <targets>... [ENVIRONMENT <VAR=value>...])
# Every tests/<dir>/tst_<topic>.cpp is one QTest topic and one ctest entry named <dir>_<topic>,
# run offscreen in a process of its own with its own runtime and temp folder. The topics of a
# directory are linked into one program, tests_<dir>, whose first argument names the topic
# (tests/support/testmain.cpp): a link and a moc run per directory rather than per topic. Such
# a topic includes testregistry.h, which turns its QTEST_MAIN into the topic's entry. With
# AMBREL_UNITY_BUILD they also compile in batches, so names at file scope, in anonymous
# namespaces too, must differ between the topics of a directory. A topic that defines its own
# main instead, to start itself as a second process, is a program of its own: tst_<dir>_<topic>.
function(ambrel_add_tests)
    cmake_parse_arguments(ARG "" "" "LIBS;ENVIRONMENT" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" prefix "${rel}")
    # Paths come from a generated header rather than -D flags, so that editing them recompiles
    # only the sources that use them.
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
        # Quoted: the sanitizers' option parser ends a value at a blank, and a clone's path
        # may hold one.
        list(APPEND environment "LSAN_OPTIONS=suppressions='${supp}':print_suppressions=0"
            UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1)
    endif()
    set(shared)
    foreach(src ${tests})
        file(STRINGS ${src} registered REGEX "^QTEST_(GUILESS_)?MAIN\\(")
        if(registered)
            # Without the registry's macros the topic would define main itself, and whether it
            # links would hang on which sources share its unity batch.
            file(STRINGS ${src} registry REGEX "^#include \"testregistry.h\"")
            if(NOT registry)
                message(FATAL_ERROR "${src} must include \"testregistry.h\"")
            endif()
            list(APPEND shared ${src})
        endif()
    endforeach()
    if(shared)
        set(program tests_${prefix})
        add_executable(${program} ${shared} ${PROJECT_SOURCE_DIR}/tests/support/testmain.cpp)
        target_compile_options(${program} PRIVATE ${AMBREL_WARNINGS})
        set_target_properties(${program} PROPERTIES UNITY_BUILD ${AMBREL_UNITY_BUILD})
        ambrel_test_program_setup(${program})
    endif()
    foreach(src ${tests})
        get_filename_component(topic ${src} NAME_WE)
        string(REGEX REPLACE "^tst_" "" topic ${topic})
        if(src IN_LIST shared)
            set(command ${program} ${topic})
        else()
            set(command tst_${prefix}_${topic})
            add_executable(${command} ${src})
            target_compile_options(${command} PRIVATE ${AMBREL_WARNINGS})
            ambrel_test_program_setup(${command})
        endif()
        set(runtime ${CMAKE_CURRENT_BINARY_DIR}/run-${topic})
        file(MAKE_DIRECTORY ${runtime})
        file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        add_test(NAME ${prefix}_${topic} COMMAND ${command} WORKING_DIRECTORY ${runtime})
        # A loaded machine (CI's two cores, or a sanitizer build beside other jobs) runs the
        # tests that drive real git or write thousands of files several times slower than a
        # quiet one: the deadlines, the whole test's and QTest's per function, allow for it.
        set_tests_properties(${prefix}_${topic} PROPERTIES
            TIMEOUT 900
            ENVIRONMENT "${environment};XDG_RUNTIME_DIR=${runtime};TMPDIR=${runtime};QTEST_FUNCTION_TIMEOUT=900000;${ARG_ENVIRONMENT}")
    endforeach()
endfunction()

# What every test program links and sees; a macro so that ARG_LIBS is the caller's. Each
# program runs in a home and XDG folders of its own (tests/support/privatehome.h), however it
# is started.
macro(ambrel_test_program_setup target)
    ambrel_private_home(${target})
    target_link_libraries(${target} PRIVATE Qt::Test Qt::Widgets ${ARG_LIBS})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}
        ${PROJECT_SOURCE_DIR}/tests/support)
endmacro()

# ambrel_private_home(<target>)
# Gives the program <target> a fresh home and XDG folders for each of its runs, removed when
# it ends, so that it never writes into the home of the user who runs it.
function(ambrel_private_home target)
    set(source ${PROJECT_SOURCE_DIR}/tests/support/privatehome.cpp)
    target_sources(${target} PRIVATE ${source})
    # Its names stay out of the tests' unity batches.
    set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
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

# ambrel_runtime_library(<target> <prefix> <library file>)
# For a system library that <target> opens at run time (platform/runtimelibrary.h) instead of
# linking it: defines <prefix>_SONAME, the library's own name that the loader looks for, and
# <prefix>_PATH, the file this build found, for the sources of <target>.
function(ambrel_runtime_library target prefix file)
    get_filename_component(real ${file} REALPATH)
    execute_process(COMMAND objdump -p ${real} OUTPUT_VARIABLE headers)
    string(REGEX MATCH "SONAME +([^\n ]+)" soname "${headers}")
    set(soname ${CMAKE_MATCH_1})
    if(NOT soname)
        get_filename_component(soname ${real} NAME)
    endif()
    target_compile_definitions(${target} PRIVATE ${prefix}_SONAME="${soname}"
        ${prefix}_PATH="${real}")
endfunction()

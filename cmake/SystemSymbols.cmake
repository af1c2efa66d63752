# cmake -DDUMP_SYMS=... -DPROGRAM=... -DPLUGINS="a.so;b.so" -DCACHE_DIR=... -DLIST=... -P
#
# Makes the symbol files of the shared libraries the program loads from the system: the ones
# the dynamic loader lists for the program, and the Qt plugins named (the platform plugin
# and what it loads), whose event loop lies between main and every command. The system's
# libraries carry no debug information; dump_syms still takes their call-frame information
# from .eh_frame and their exported names, which is what lets a crash report's stack walk pass
# through Qt and the C library to main instead of guessing frames by scanning the stack.
#
# A library's symbol file is kept in CACHE_DIR under a name made of its build identifier,
# size and modification time, so that a rebuild makes only those of libraries that changed.
# LIST receives the symbol files, one a line, smallest library first: reaching a member of
# the archive means inflating the ones before it, and the libraries a stack passes through
# most (the C library, libstdc++, Qt's core) are smaller than the ones it rarely reaches.
foreach(variable DUMP_SYMS PROGRAM CACHE_DIR LIST)
    if(NOT ${variable})
        message(FATAL_ERROR "SystemSymbols.cmake needs ${variable}")
    endif()
endforeach()

# The libraries the dynamic loader maps for a file, by their real paths.
function(loaded_libraries file out)
    execute_process(COMMAND ldd ${file} OUTPUT_VARIABLE listing RESULT_VARIABLE result
        ERROR_QUIET)
    set(found)
    if(result EQUAL 0)
        string(REGEX MATCHALL "=> (/[^ \n]+) \\(" matches "${listing}")
        foreach(match ${matches})
            string(REGEX REPLACE "^=> (/[^ \n]+) \\($" "\\1" library "${match}")
            list(APPEND found ${library})
        endforeach()
        # The dynamic loader itself is listed without an arrow.
        string(REGEX MATCHALL "\n[ \t]*(/[^ \n]+) \\(" loaders "\n${listing}")
        foreach(match ${loaders})
            string(REGEX REPLACE "^\n[ \t]*(/[^ \n]+) \\($" "\\1" library "${match}")
            list(APPEND found ${library})
        endforeach()
    endif()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

loaded_libraries(${PROGRAM} libraries)
foreach(plugin ${PLUGINS})
    if(EXISTS ${plugin})
        list(APPEND libraries ${plugin})
        loaded_libraries(${plugin} more)
        list(APPEND libraries ${more})
    endif()
endforeach()

set(keyed)
foreach(library ${libraries})
    file(REAL_PATH ${library} real)
    if(NOT EXISTS ${real} OR IS_DIRECTORY ${real})
        continue()
    endif()
    list(FIND keyed "${real}" seen)
    if(NOT seen EQUAL -1)
        continue()
    endif()
    list(APPEND keyed ${real})
endforeach()

file(MAKE_DIRECTORY ${CACHE_DIR})
set(entries)
set(made 0)
foreach(real ${keyed})
    file(SIZE ${real} size)
    file(TIMESTAMP ${real} mtime "%s" UTC)
    execute_process(COMMAND ${DUMP_SYMS} -i ${real} OUTPUT_VARIABLE header
        RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0 OR NOT header MATCHES "^MODULE [^ ]+ [^ ]+ ([0-9A-F]+) ")
        message(STATUS "No symbols for ${real}: dump_syms cannot read it")
        continue()
    endif()
    set(identifier ${CMAKE_MATCH_1})
    get_filename_component(name ${real} NAME)
    set(symbols ${CACHE_DIR}/${name}-${identifier}-${size}-${mtime}.sym)
    if(NOT EXISTS ${symbols})
        execute_process(COMMAND ${DUMP_SYMS} ${real} OUTPUT_FILE ${symbols}.part
            RESULT_VARIABLE result ERROR_QUIET)
        if(NOT result EQUAL 0)
            file(REMOVE ${symbols}.part)
            message(STATUS "No symbols for ${real}: dump_syms failed")
            continue()
        endif()
        # Renamed into place only when whole, so that an interrupted build keeps no half.
        file(RENAME ${symbols}.part ${symbols})
        math(EXPR made "${made} + 1")
    endif()
    # Zero-padded sizes sort as numbers.
    string(LENGTH "${size}" digits)
    math(EXPR padding "16 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    list(APPEND entries "${zeros}${size}|${symbols}")
endforeach()
list(SORT entries)
list(TRANSFORM entries REPLACE "^[0-9]+\\|" "")
list(JOIN entries "\n" text)
file(WRITE ${LIST} "${text}\n")
list(LENGTH entries count)
message(STATUS "Symbols of ${count} system libraries (${made} made, the rest kept)")

# Run by `cmake --install`: copies beside the programs exactly the DLLs they load, and the Qt
# plugins a window loads at start with theirs, found by reading the PE import tables as
# windeployqt does. A DLL that is not in Qt's folder (which also holds the compiler's runtime)
# is Windows' own and stays out.
# In: programs, qt_bin, qt_plugins, objdump; CMAKE_INSTALL_PREFIX is the folder to fill.
set(plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
set(queue ${programs})
foreach(plugin ${plugins})
    get_filename_component(folder ${plugin} DIRECTORY)
    file(INSTALL ${qt_plugins}/${plugin} DESTINATION ${CMAKE_INSTALL_PREFIX}/${folder})
    list(APPEND queue ${qt_plugins}/${plugin})
endforeach()

# Windows names DLLs without regard to case; the folder is on a file system that does not.
file(GLOB available RELATIVE ${qt_bin} ${qt_bin}/*.dll)
foreach(dll ${available})
    string(TOLOWER ${dll} lower)
    set(in_qt_${lower} ${dll})
endforeach()

set(dlls)
while(queue)
    list(POP_FRONT queue file)
    execute_process(COMMAND ${objdump} -p ${file} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
    foreach(import ${imports})
        string(REGEX REPLACE "^DLL Name: *" "" name "${import}")
        string(TOLOWER "${name}" lower)
        set(dll "${in_qt_${lower}}")
        list(FIND dlls "${dll}" seen)
        if(dll AND seen EQUAL -1)
            list(APPEND dlls ${dll})
            list(APPEND queue ${qt_bin}/${dll})
        endif()
    endforeach()
endwhile()
list(TRANSFORM dlls PREPEND ${qt_bin}/)
file(INSTALL ${dlls} DESTINATION ${CMAKE_INSTALL_PREFIX})

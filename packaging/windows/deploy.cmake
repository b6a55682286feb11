# Run by `cmake --install`: copies beside the programs exactly the DLLs they load, and the Qt
# plugins a window loads at start with theirs. A DLL that is found neither in Qt's folder
# nor in the compiler's runtime is Windows' own and stays out.
# In: programs, qt_bin, qt_plugins, objdump; CMAKE_INSTALL_PREFIX is the folder to fill.
set(plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
set(plugin_files)
foreach(plugin ${plugins})
    get_filename_component(folder ${plugin} DIRECTORY)
    file(INSTALL ${qt_plugins}/${plugin} DESTINATION ${CMAKE_INSTALL_PREFIX}/${folder})
    list(APPEND plugin_files ${qt_plugins}/${plugin})
endforeach()

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${objdump})
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${programs}
    MODULES ${plugin_files}
    DIRECTORIES ${qt_bin}
    RESOLVED_DEPENDENCIES_VAR dlls
    UNRESOLVED_DEPENDENCIES_VAR windows_own)
list(REMOVE_DUPLICATES dlls)
file(INSTALL ${dlls} DESTINATION ${CMAKE_INSTALL_PREFIX})

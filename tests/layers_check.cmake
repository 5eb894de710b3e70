# Folders are layers: a file of a core folder includes no Qt header and nothing of the widget layer
# (gui/) or of the programs (app/); a file of the widget layer includes nothing of the programs, so
# the dialogs and commands reach the main window only through their host interfaces. Run by ctest as
#   cmake -DSOURCE_DIR=<tree> "-DCORE_FOLDERS=base;data;..." "-DGUI_FOLDERS=gui" -P layers_check.cmake
# and fails naming every file and line that breaks the rule.
set(faults "")
function(check_folders folders pattern)
    foreach(folder IN LISTS folders)
        file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
        foreach(file IN LISTS files)
            file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${pattern})")
            foreach(line IN LISTS lines)
                file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
                string(APPEND faults "\n  ${name}: ${line}")
            endforeach()
        endforeach()
    endforeach()
    set(faults "${faults}" PARENT_SCOPE)
endfunction()
check_folders("${CORE_FOLDERS}" "Q|gui/|app/")
check_folders("${GUI_FOLDERS}" "app/")
if(faults)
    message(FATAL_ERROR "files that include what their layer may not "
                        "(core: Qt, gui/, app/; gui: app/):${faults}")
endif()

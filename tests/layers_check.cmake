# Folders are layers: a file of a core folder includes no Qt header and nothing of the widget layer
# (gui/) or of the programs (app/). Run by ctest as
#   cmake -DSOURCE_DIR=<tree> "-DCORE_FOLDERS=base;data;..." -P layers_check.cmake
# and fails naming every file and line that breaks the rule.
set(faults "")
foreach(folder IN LISTS CORE_FOLDERS)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|gui/|app/)")
        foreach(line IN LISTS lines)
            file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
            string(APPEND faults "\n  ${name}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "core files that include Qt, gui/ or app/:${faults}")
endif()

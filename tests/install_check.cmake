# Installs the build into a scratch prefix (no root needed) and checks what a user gets: the exact
# file list, a valid desktop entry and metainfo, --version and --help of both programs (the window
# program finding its help under the prefix), and the installed window program opening a bid by
# argument, from the current folder and through a link placed in the bid folder.
#
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DFIXTURE=<a bid folder> -DVERSION=... -DICON_SIZES=...
#         -P install_check.cmake
cmake_minimum_required(VERSION 3.25)

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "${text}")
endfunction()

# Runs a program; sets <prefix>_rc, <prefix>_out and <prefix>_err in the caller.
function(run prefix)
    cmake_parse_arguments(R "" "WORKING_DIRECTORY" "COMMAND;ENV" ${ARGN})
    if(NOT R_WORKING_DIRECTORY)
        set(R_WORKING_DIRECTORY ${SCRATCH})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${R_ENV} ${R_COMMAND}
        WORKING_DIRECTORY ${R_WORKING_DIRECTORY} TIMEOUT 120
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${prefix}_rc "${rc}" PARENT_SCOPE)
    set(${prefix}_out "${out}" PARENT_SCOPE)
    set(${prefix}_err "${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(prefix ${SCRATCH}/usr)
run(install COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
if(NOT install_rc EQUAL 0)
    fail("cmake --install failed:\n" ${install_out} ${install_err})
endif()

# The files, exactly.
set(expected
    bin/zelbid
    bin/zelbid-cli
    share/applications/org.zelbid.Zelbid.desktop
    share/icons/hicolor/scalable/apps/zelbid.svg
    share/man/man1/zelbid-cli.1.gz
    share/man/man1/zelbid.1.gz
    share/metainfo/org.zelbid.Zelbid.metainfo.xml
    share/zelbid/help.html)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/zelbid.png)
endforeach()
list(SORT expected)
file(GLOB_RECURSE installed RELATIVE ${prefix} LIST_DIRECTORIES false ${prefix}/*)
list(SORT installed)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " got "${installed}")
    string(REPLACE ";" "\n  " want "${expected}")
    fail("installed files differ\ngot:\n  ${got}\nexpected:\n  ${want}")
endif()

# The desktop entry and the metainfo pass their validators (where installed).
file(READ ${prefix}/share/applications/org.zelbid.Zelbid.desktop desktop)
foreach(line "Exec=zelbid %f" "Name[ko]=" "Categories=Office;" "Icon=zelbid")
    string(FIND "${desktop}" "${line}" at)
    if(at LESS 0)
        fail("the desktop entry lacks ${line}")
    endif()
endforeach()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    run(desktop COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/org.zelbid.Zelbid.desktop)
    if(NOT desktop_rc EQUAL 0 OR NOT desktop_out STREQUAL "")
        fail("desktop-file-validate:\n" ${desktop_out} ${desktop_err})
    endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
    run(meta COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${prefix}/share/metainfo/org.zelbid.Zelbid.metainfo.xml)
    if(NOT meta_rc EQUAL 0)
        fail("appstreamcli validate:\n" ${meta_out} ${meta_err})
    endif()
endif()

# --version and --help, without a display.
foreach(program zelbid zelbid-cli)
    run(version COMMAND ${prefix}/bin/${program} --version ENV --unset=DISPLAY --unset=WAYLAND_DISPLAY)
    if(NOT version_rc EQUAL 0 OR NOT version_out STREQUAL "${program} ${VERSION}\n")
        fail("${program} --version: status ${version_rc}, printed '${version_out}' ${version_err}")
    endif()
endforeach()
run(help COMMAND ${prefix}/bin/zelbid --help ENV --unset=DISPLAY --unset=WAYLAND_DISPLAY)
string(FIND "${help_out}" "도움말: ${prefix}/share/zelbid/help.html" at)
if(NOT help_rc EQUAL 0 OR at LESS 0)
    fail("zelbid --help does not name the installed help: status ${help_rc}\n${help_out}${help_err}")
endif()
run(bad COMMAND ${prefix}/bin/zelbid --al ENV --unset=DISPLAY QT_QPA_PLATFORM=offscreen)
string(FIND "${bad_err}" "알 수 없는 옵션: --al" at)
if(NOT bad_rc EQUAL 2 OR at LESS 0)
    fail("zelbid --al: status ${bad_rc}\n${bad_err}")
endif()

# The installed window program opens a bid: named on its command line, as the current folder, and
# through a link to the program placed in the bid folder (started by that path, from elsewhere).
# Each bid it showed is first in the list of recent bids of the user's config folder.
set(bids ${SCRATCH}/bids)
foreach(name named current linked)
    file(COPY ${FIXTURE}/ DESTINATION ${bids}/${name})
endforeach()
file(CREATE_LINK ${prefix}/bin/zelbid ${bids}/linked/zelbid SYMBOLIC)
set(config ${SCRATCH}/config)
set(env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=${config} ZELBID_SCREENSHOT=${SCRATCH}/shot.png)
foreach(way named current linked)
    file(REMOVE ${SCRATCH}/shot.png)
    if(way STREQUAL named)
        run(open COMMAND ${prefix}/bin/zelbid ${bids}/named/BID.DBF ENV ${env})
    elseif(way STREQUAL current)
        run(open COMMAND ${prefix}/bin/zelbid WORKING_DIRECTORY ${bids}/current ENV ${env})
    else()
        run(open COMMAND ${bids}/linked/zelbid ENV ${env})
    endif()
    if(NOT open_rc EQUAL 0 OR NOT EXISTS ${SCRATCH}/shot.png)
        fail("zelbid (${way}) did not show the bid: status ${open_rc}\n${open_out}${open_err}")
    endif()
    file(STRINGS ${config}/zelbid/recent-bids recent)
    list(GET recent 0 first)
    if(NOT first STREQUAL "${bids}/${way}")
        fail("zelbid (${way}) opened ${first}")
    endif()
endforeach()

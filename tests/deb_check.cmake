# Builds the Debian package of the build (cpack -G DEB, into a scratch folder) and checks its
# dependencies and its file list.
#
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DVERSION=... -P deb_check.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH}
    WORKING_DIRECTORY ${SCRATCH} TIMEOUT 600 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs ${SCRATCH}/zelbid_${VERSION}_*.deb)
list(LENGTH debs count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack -G DEB failed (status ${rc}, packages: ${debs}):\n${out}${err}")
endif()

execute_process(COMMAND dpkg-deb -f ${debs} Package Version Depends
    RESULT_VARIABLE rc OUTPUT_VARIABLE fields ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -f: ${err}")
endif()
foreach(want "Package: zelbid" "Version: ${VERSION}" "qt6-translations-l10n" "fonts-nanum-coding" "libqt6widgets6"
        "libqt6printsupport6" "libc6")
    string(FIND "${fields}" "${want}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the package's control fields lack ${want}:\n${fields}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb -c ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -c: ${err}")
endif()
foreach(want ./usr/bin/zelbid ./usr/bin/zelbid-cli ./usr/share/zelbid/help.html
        ./usr/share/applications/org.zelbid.Zelbid.desktop ./usr/share/metainfo/org.zelbid.Zelbid.metainfo.xml
        ./usr/share/icons/hicolor/scalable/apps/zelbid.svg ./usr/share/icons/hicolor/48x48/apps/zelbid.png
        ./usr/share/man/man1/zelbid-cli.1.gz)
    string(REGEX MATCH " ${want}\n" found "${listing}")
    if(NOT found)
        message(FATAL_ERROR "the package lacks ${want}:\n${listing}")
    endif()
endforeach()

# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD_DIR=... -DSTAGE=... -P installtest.cmake: installs the build under /usr in
# a staging folder, the way a package build does with DESTDIR, and checks that the
# binary, the desktop entry, the icon and the metainfo land in the standard places.
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(installed
        usr/bin/quillery
        usr/bin/quillery-fc-rebuild
        usr/share/applications/org.quillery.Quillery.desktop
        usr/share/icons/hicolor/scalable/apps/org.quillery.Quillery.svg
        usr/share/metainfo/org.quillery.Quillery.metainfo.xml
        usr/share/man/man1/quillery.1.gz
        usr/share/bash-completion/completions/quillery
        usr/share/dbus-1/services/org.quillery.Quillery.service)
    if(NOT EXISTS "${STAGE}/${installed}")
        message(FATAL_ERROR "not installed: /${installed}")
    endif()
endforeach()
file(READ "${STAGE}/usr/share/dbus-1/services/org.quillery.Quillery.service" service)
if(NOT service MATCHES "Exec=/usr/bin/quillery --background")
    message(FATAL_ERROR "the bus service does not start the installed binary: ${service}")
endif()
if(NOT IS_DIRECTORY "${STAGE}/usr" OR EXISTS "${STAGE}/usr/local")
    message(FATAL_ERROR "the prefix was not honoured")
endif()
file(REMOVE_RECURSE "${STAGE}")

# Installs a build into a fresh prefix and checks what a desktop needs: the
# program, its menu entry and its icon.
#   cmake -DBUILD_DIR=<build directory> -P InstallTest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT BUILD_DIR)
    message(FATAL_ERROR "usage: cmake -DBUILD_DIR=<build directory> -P InstallTest.cmake")
endif()

# Every failed check is collected, so one run tells all that is missing.
set(failures "")
macro(fail what)
    string(APPEND failures "\n  ${what}")
endmacro()

set(prefix "${BUILD_DIR}/install_tests_prefix")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

# The program: executable, and its libraries found without the build tree.
set(program "${prefix}/bin/binomial")
execute_process(COMMAND test -x "${program}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    fail("bin/binomial is not an executable file")
else()
    # Without a display it stops at once with its own message, after the
    # loader has resolved every library it links.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                            "${program}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(FIND "${output}" "no display" said)
    if(NOT result EQUAL 1 OR said EQUAL -1)
        fail("bin/binomial without a display gave ${result} and said: ${output}")
    endif()
endif()

# The menu entry: named by the window's caption, starting the program with its icon.
set(entry "${prefix}/share/applications/binomial.desktop")
if(NOT EXISTS "${entry}")
    fail("no share/applications/binomial.desktop")
else()
    file(STRINGS "${entry}" lines ENCODING UTF-8)
    foreach(line IN ITEMS "[Desktop Entry]" "Type=Application" "Name=二項式分配" "Exec=binomial" "Icon=binomial"
                          "Terminal=false")
        if(NOT line IN_LIST lines)
            fail("share/applications/binomial.desktop has no line ${line}")
        endif()
    endforeach()
    find_program(validate desktop-file-validate)
    if(validate)
        execute_process(COMMAND "${validate}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                        ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            fail("desktop-file-validate refuses the entry:\n${output}")
        endif()
    else()
        message(STATUS "desktop-file-validate (desktop-file-utils) is not installed; the entry is not validated")
    endif()
endif()

# The icon: an SVG document in the theme every desktop falls back to.
set(icon "${prefix}/share/icons/hicolor/scalable/apps/binomial.svg")
if(NOT EXISTS "${icon}")
    fail("no share/icons/hicolor/scalable/apps/binomial.svg")
else()
    file(READ "${icon}" svg)
    string(STRIP "${svg}" svg)
    string(FIND "${svg}" "</svg>" closing)
    if(NOT svg MATCHES "^<(svg|\\?xml)" OR closing EQUAL -1)
        fail("share/icons/hicolor/scalable/apps/binomial.svg is not an SVG document")
    endif()
    find_program(xmllint xmllint)
    if(xmllint)
        execute_process(COMMAND "${xmllint}" --noout "${icon}" RESULT_VARIABLE result ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            fail("the icon is not well-formed XML:\n${output}")
        endif()
    endif()
endif()

if(failures)
    message(FATAL_ERROR "The installation into ${prefix} is incomplete:${failures}")
endif()
file(REMOVE_RECURSE "${prefix}")
message(STATUS "bin/binomial, its desktop entry and its icon are installed")

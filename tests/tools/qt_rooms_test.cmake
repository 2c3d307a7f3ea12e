# The rooms of the Qt host hold (QtRooms.cmake), and the check finds a loop and a window system's
# call out of its room in a small tree that has them.
#   cmake -DSOURCE=<project> -DWORK=<empty folder> -P tests/tools/qt_rooms_test.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/QtRooms.cmake)

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/keys/KeyMap.cpp "#include \"qt/keys/KeyMap.h\"\n#include \"qt/x11/X11Layouts.h\"\n")
file(WRITE ${WORK}/x11/X11Layouts.h "#include \"qt/keys/LayoutTable.h\"\n")
file(WRITE ${WORK}/run/Host.cpp "#include \"qt/x11/X11System.h\"\n")
file(WRITE ${WORK}/window/WindowClass.cpp "#include <xcb/xcb.h>\n")
file(WRITE ${WORK}/paint/Painter.cpp "#include <wayland-client.h>\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${check}
                ERROR_VARIABLE faults RESULT_VARIABLE rc)
string(REGEX REPLACE "[ \n]+" " " faults "${faults}")
foreach(wanted IN ITEMS
        "keys/KeyMap.cpp includes x11/, which includes keys/ back"
        "x11/X11Layouts.h includes keys/, which includes x11/ back"
        "window/WindowClass.cpp calls on x11"
        "paint/Painter.cpp calls on wayland")
  string(FIND "${faults}" "${wanted}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "the check missed '${wanted}' (exit code ${rc}): ${faults}")
  endif()
endforeach()
string(FIND "${faults}" "run/" at)
if(NOT at EQUAL -1)
  message(SEND_ERROR "an arrow that runs one way only is no fault: ${faults}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${SOURCE}/src/qt -P ${check}
                ERROR_VARIABLE faults RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(SEND_ERROR "src/qt: ${faults}")
endif()

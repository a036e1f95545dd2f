# Runs the picture tool into an empty folder and checks that both pictures
# are PNG files of the whole 640 x 480 screen. Needs: TOOL, OUT.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${TOOL}" "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed: ${rc}")
endif()
foreach(name main-window.png file-dialog.png)
  if(NOT EXISTS "${OUT}/${name}")
    message(FATAL_ERROR "no ${name}")
  endif()
  # Signature, IHDR length and type, then width and height, big-endian.
  file(READ "${OUT}/${name}" head LIMIT 24 HEX)
  if(NOT head STREQUAL "89504e470d0a1a0a0000000d4948445200000280000001e0")
    message(FATAL_ERROR "${name} is not a 640 x 480 PNG: ${head}")
  endif()
endforeach()

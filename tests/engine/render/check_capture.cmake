# Runs the host over the game project for three fixed-rate frames with
# --capture and checks that frame_000000.png .. frame_000002.png exist, are
# PNG files of 1280 x 720 and that no fourth frame was written.
file(REMOVE_RECURSE "${OUT}")
execute_process(
  COMMAND "${HOST}" --project "${PROJECT}" --frames 3 --fixed-fps 60 --capture "${OUT}"
          --extension "${EXTENSION}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vx_host --capture exited with ${status}")
endif()
foreach(index 000000 000001 000002)
  set(frame "${OUT}/frame_${index}.png")
  if(NOT EXISTS "${frame}")
    message(FATAL_ERROR "missing ${frame}")
  endif()
  file(READ "${frame}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 16 size)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${frame} is not a PNG file")
  endif()
  # IHDR width 1280 (0x500) and height 720 (0x2d0), big-endian.
  if(NOT size STREQUAL "00000500000002d0")
    message(FATAL_ERROR "${frame} is not 1280 x 720 (IHDR size ${size})")
  endif()
endforeach()
if(EXISTS "${OUT}/frame_000003.png")
  message(FATAL_ERROR "a fourth frame was written")
endif()

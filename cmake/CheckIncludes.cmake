# Fails when a file under DIR includes a header from one of the folders in
# FORBIDDEN (a comma-separated list, such as "engine,extension"); touches
# STAMP otherwise. Keeps the engine-free libraries free of the engine.
string(REPLACE "," "|" FORBIDDEN "${FORBIDDEN}")
file(GLOB_RECURSE files ${DIR}/*.hpp ${DIR}/*.cpp ${DIR}/*.h)
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${FORBIDDEN})/")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "${DIR} must not include headers of ${FORBIDDEN}:\n${bad}")
endif()
file(TOUCH ${STAMP})

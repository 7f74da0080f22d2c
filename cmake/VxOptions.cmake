# Project-wide warning, float and sanitizer settings, and the helpers every
# folder's CMakeLists.txt uses.

add_compile_options(-Wall -Wextra -Werror)
# In a batch, gcc sees each source as an included file and warns about its
# anonymous-namespace types as it would in a header.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>:-Wno-subobject-linkage>)
endif()

if(VX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(VX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(VX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VX_FUZZ needs clang (configure with the 'fuzz' preset)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The core's float rules: every formula is evaluated in 32-bit floats in the
# written order, so no implicit promotion, no narrowing surprises, no fused
# multiply-add and never fast-math.
set(VX_CORE_FLOAT_FLAGS -Wdouble-promotion -Wfloat-conversion -ffp-contract=off -fno-fast-math)

# vx_add_gtest(NAME name SOURCES ... LIBS ... [LABELS ...] [SOLO ...]): one
# GoogleTest binary registered with CTest. The label "tsan" puts a binary into
# the ThreadSanitizer run. SOLO names sources (relative to the calling folder)
# that are compiled on their own rather than in a batch, because their
# file-local names are also used by another source of the binary.
function(vx_add_gtest)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;LABELS;SOLO" ${ARGN})
  if(ARG_SOLO)
    set_source_files_properties(${ARG_SOLO} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VX_SOURCE_DIR=${CMAKE_SOURCE_DIR}" LABELS "${ARG_LABELS}")
endfunction()

# vx_add_gtest_dir(NAME name DIR dir LIBS ... [LABELS ...]): every *.cpp below
# tests/<dir> as one binary.
function(vx_add_gtest_dir)
  cmake_parse_arguments(ARG "" "NAME;DIR" "LIBS;LABELS;SOLO" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp)
  if(srcs)
    vx_add_gtest(NAME ${ARG_NAME} SOURCES ${srcs} LIBS ${ARG_LIBS} LABELS ${ARG_LABELS} SOLO ${ARG_SOLO})
  endif()
endfunction()

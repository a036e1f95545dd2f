# Fails when a C++ source of the tree differs from what clang-format makes of
# it under the tree's .clang-format. Run by ctest; needs SOURCE_DIR and
# CLANG_FORMAT.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h
  ${SOURCE_DIR}/gui/*.cpp ${SOURCE_DIR}/gui/*.h
  ${SOURCE_DIR}/converter/*.cpp ${SOURCE_DIR}/converter/*.h
  ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
  ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h
  ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h)
list(FILTER sources EXCLUDE REGEX "^tests/data/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Sources differ from their clang-format form (above); "
    "run: clang-format -i $(git ls-files '*.cpp' '*.h')")
endif()

# `format` rewrites every C++ file of the project in the committed .clang-format style;
# `format-check` lists the files that differ and fails when there are any (CI runs it).
find_program(GP_CLANG_FORMAT clang-format)
if(GP_CLANG_FORMAT)
  add_custom_target(format
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/format.sh" "${GP_CLANG_FORMAT}" fix
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" VERBATIM)
  add_custom_target(format-check
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/format.sh" "${GP_CLANG_FORMAT}" check
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" VERBATIM)
endif()

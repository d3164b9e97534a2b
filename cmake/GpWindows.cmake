# What a Windows program carries in its file: the program icon and the version resource that
# Explorer's properties show, from the project's version.
if(WIN32)
  enable_language(RC)
endif()

# gp_windows_resource(TARGET DESCRIPTION): gives TARGET's .exe the icon and version resource.
function(gp_windows_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(GP_WINDOWS_NAME ${target} OUTPUT_NAME)
  if(NOT GP_WINDOWS_NAME)
    set(GP_WINDOWS_NAME ${target})
  endif()
  set(GP_WINDOWS_DESCRIPTION "${description}")
  set(GP_WINDOWS_ICON "${PROJECT_SOURCE_DIR}/data/icons/grinpack-tool.ico")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/data/windows/program.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_property(SOURCE "${rc}" APPEND PROPERTY OBJECT_DEPENDS "${GP_WINDOWS_ICON}")
endfunction()

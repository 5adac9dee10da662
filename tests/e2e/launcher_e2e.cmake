# The launcher's work cycle with the real shell and engine, headless with scripted keys.
if(TARGET hbxrun AND TARGET hbx AND TARGET hbxengine)
  add_executable(shell_request_writer ${CMAKE_CURRENT_LIST_DIR}/shell_request_writer.cpp)
  target_link_libraries(shell_request_writer PRIVATE hbx_shell)
  add_test(NAME launcher_cycle
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/launcher_cycle.sh
                   $<TARGET_FILE_DIR:hbxrun> $<TARGET_FILE:shell_request_writer>
                   ${CMAKE_BINARY_DIR}/data)
endif()

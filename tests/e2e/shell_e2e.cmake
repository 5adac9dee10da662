# hbx as a program: the argument check.
if(TARGET hbx)
  add_test(NAME shell_invocation
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/shell_invocation.sh $<TARGET_FILE:hbx>)
endif()

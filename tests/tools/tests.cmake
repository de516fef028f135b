add_test(NAME dev_tool_bad_input COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/dev_tool_test.sh $<TARGET_FILE:vornkel-dev>)

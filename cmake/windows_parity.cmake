# The Linux half of the Windows parity test: the command with the digest of tests/windows, built
# only on request (scripts/test-windows.sh), so the Linux configurations build what they did.
if(TRANSITIONS_TOOLS AND TOOL_SOURCES)
  add_executable(transitions_digest EXCLUDE_FROM_ALL ${TOOL_SOURCES} tests/windows/frame_digest.cpp)
  set_target_properties(transitions_digest PROPERTIES OUTPUT_NAME transitions-digest)
  target_link_libraries(transitions_digest PRIVATE host platform transition_fields PNG::PNG ${CMAKE_DL_LIBS})
  add_dependencies(transitions_digest transitions_module registration_generated)
  target_include_directories(transitions_digest PRIVATE ${CMAKE_BINARY_DIR})  # generated/descriptor_ids.h
endif()

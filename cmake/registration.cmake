# The list of transitions, kept once in resources/descriptors.tsv: resgen writes the descriptor-id
# constants (generated/descriptor_ids.h, included as "generated/descriptor_ids.h") and the
# registration table in the fixed order (generated/registration_table.cpp, part of the module).
set(GENERATED_REGISTRATION ${CMAKE_BINARY_DIR}/generated/registration_table.cpp)
add_custom_command(
  OUTPUT ${GENERATED_REGISTRATION} ${CMAKE_BINARY_DIR}/generated/descriptor_ids.h
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND resgen --registration ${CMAKE_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/generated
  DEPENDS resgen ${CMAKE_SOURCE_DIR}/resources/descriptors.tsv
  COMMENT "Writing the registration table")

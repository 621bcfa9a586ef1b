# The list of transitions, kept once in resources/descriptors.tsv: resgen writes the descriptor-id
# constants (generated/descriptor_ids.h), the declarations of the units (generated/
# transition_units.h) and the registration table in the fixed order (generated/
# registration_table.cpp, part of the module). Every target that reads them depends on the one
# target `registration_generated`: a custom command's outputs listed in two unrelated targets would
# be written twice at once by a parallel build.
set(GENERATED_REGISTRATION ${CMAKE_BINARY_DIR}/generated/registration_table.cpp
  ${CMAKE_BINARY_DIR}/generated/descriptor_ids.h ${CMAKE_BINARY_DIR}/generated/transition_units.h)
add_custom_command(
  OUTPUT ${GENERATED_REGISTRATION}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND resgen --registration ${CMAKE_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/generated
  DEPENDS resgen ${CMAKE_SOURCE_DIR}/resources/descriptors.tsv
  COMMENT "Writing the registration table")
add_custom_target(registration_generated DEPENDS ${GENERATED_REGISTRATION})

# The named-parameter tables: a small static library the command and other hosts' adapters link.
# The module does not use it.
file(GLOB FIELDS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fields/*.cpp)
# The tables name transitions by the descriptor ids generated from the one list of transitions.
add_library(transition_fields STATIC ${FIELDS_SOURCES})
add_dependencies(transition_fields registration_generated)
target_include_directories(transition_fields PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
  PRIVATE ${CMAKE_BINARY_DIR})
set_target_properties(transition_fields PROPERTIES POSITION_INDEPENDENT_CODE ON)

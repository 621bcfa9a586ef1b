# The named-parameter tables: a small static library the command and other hosts' adapters link.
# The module does not use it.
file(GLOB FIELDS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fields/*.cpp)
add_library(transition_fields STATIC ${FIELDS_SOURCES})
target_include_directories(transition_fields PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>)
set_target_properties(transition_fields PROPERTIES POSITION_INDEPENDENT_CODE ON)

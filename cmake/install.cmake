# Installing: the module, the host and platform libraries, the command, the headers a C or C++
# host program needs, the descriptor reader and the field tables as static libraries, a CMake
# package (find_package(Transitions)) and a pkg-config file (transitions.pc).
include(GNUInstallDirs)

# The descriptor reader, for host programs (the command compiles the same source itself).
add_library(transition_descriptor STATIC ${CMAKE_SOURCE_DIR}/tools/descriptor.cpp)
target_include_directories(transition_descriptor PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>)

if(TARGET transitions_cli)
  target_compile_definitions(transitions_cli PRIVATE
    TRANSITIONS_VERSION="${PROJECT_VERSION}" TRANSITIONS_LIBDIR="${CMAKE_INSTALL_LIBDIR}")
endif()

# Installed programs find their libraries beside themselves; the build tree keeps its own rpath.
file(RELATIVE_PATH _transitions_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(host platform transitions_module PROPERTIES INSTALL_RPATH "$ORIGIN")
if(TARGET transitions_cli)
  set_target_properties(transitions_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${_transitions_bin_to_lib}")
endif()

install(TARGETS transitions_module host platform
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS transition_descriptor transition_fields ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET transitions_cli)
  install(TARGETS transitions_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Public headers, under include/transitions/ with their paths in the tree kept, so that the
# headers' own includes ("contract/record.h") resolve with one include folder.
set(TRANSITIONS_PUBLIC_HEADERS
  contract/record.h contract/types.h contract/host/tavl.h contract/meta_plugin.h host/host_api.h
  tools/descriptor.h fields/fields.h)
foreach(header ${TRANSITIONS_PUBLIC_HEADERS})
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/transitions/${dir})
endforeach()

set(TRANSITIONS_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Transitions)
file(RELATIVE_PATH TRANSITIONS_PACKAGE_TO_PREFIX
  ${CMAKE_INSTALL_PREFIX}/${TRANSITIONS_PACKAGE_DIR} ${CMAKE_INSTALL_PREFIX})
include(CMakePackageConfigHelpers)
configure_file(${CMAKE_SOURCE_DIR}/cmake/package/TransitionsConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/TransitionsConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/TransitionsConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/TransitionsConfig.cmake
  ${CMAKE_BINARY_DIR}/package/TransitionsConfigVersion.cmake DESTINATION ${TRANSITIONS_PACKAGE_DIR})
# The .pc file finds its prefix from its own place, so an installed tree can move.
file(RELATIVE_PATH TRANSITIONS_PC_TO_PREFIX
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${CMAKE_SOURCE_DIR}/cmake/package/transitions.pc.in
  ${CMAKE_BINARY_DIR}/package/transitions.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/transitions.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

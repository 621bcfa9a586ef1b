# The Windows build (cross-compiled with cmake/mingw-i686.cmake): transitions.dll (the module,
# exporting QKMetaPlugin only, its resources in the resource section), host.dll (the stand-in
# host over the real Win32 services) and transitions.exe (the command). Included by the top-level
# CMakeLists.txt instead of the Linux targets.
#
# The host is a DLL of its own rather than linked into each program: the module imports the host
# libraries from it as a plug-in imports from its host, and the command, the parity program and
# the module then share one set of host objects and counters.

enable_language(RC)

# SSE2 arithmetic as on 64-bit Linux (not x87 excess precision), so frames match byte for byte.
add_compile_options(-msse2 -mfpmath=sse)
add_compile_definitions(UNICODE _UNICODE NOMINMAX)
# GCC 12 for i686 reports "literal" + std::string as an overlapping copy (a known false positive
# of -Wrestrict in libstdc++'s inlined operator+).
add_compile_options(-Wno-restrict)
# The C and C++ runtimes are linked in: nothing but system libraries is needed beside the DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)
set(TRANSITIONS_WIN32_LIBS user32 gdi32 comdlg32 comctl32)

# contract/win32.h gives the system's headers here (contract/win32_system.h); the build folder
# holds the generated headers ("generated/descriptor_ids.h").
set(TRANSITIONS_WIN32_INCLUDES ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})

# ---- resgen runs on the build machine: compiled with its native compiler when configuring (an
# edit of its sources configures again), and known by its usual target name ----
find_program(TRANSITIONS_NATIVE_CXX NAMES c++ g++ REQUIRED)
file(GLOB RESGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/resgen.cpp
     ${CMAKE_SOURCE_DIR}/resources/generators/*.cpp)
set(NATIVE_RESGEN ${CMAKE_BINARY_DIR}/native/resgen)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/native)
execute_process(
  COMMAND ${TRANSITIONS_NATIVE_CXX} -std=c++20 -O1 -I${CMAKE_SOURCE_DIR}
          -I${CMAKE_SOURCE_DIR}/resources ${RESGEN_SOURCES} -o ${NATIVE_RESGEN}
  RESULT_VARIABLE resgen_result)
if(resgen_result)
  message(FATAL_ERROR "resgen could not be compiled for the build machine")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RESGEN_SOURCES}
             ${CMAKE_SOURCE_DIR}/resources/resgen.h)
add_executable(resgen IMPORTED)
set_target_properties(resgen PROPERTIES IMPORTED_LOCATION ${NATIVE_RESGEN})

include(${CMAKE_SOURCE_DIR}/cmake/registration.cmake)  # the list of transitions, as on Linux

file(GLOB_RECURSE RESOURCE_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set(GENERATED_SCRIPT ${CMAKE_BINARY_DIR}/generated/module_resources.rc)
add_custom_command(
  OUTPUT ${GENERATED_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND resgen ${CMAKE_SOURCE_DIR}/resources ${GENERATED_SCRIPT}
  DEPENDS ${NATIVE_RESGEN} ${RESOURCE_INPUTS}
  COMMENT "Compiling module resources into a resource script")

# ---- host.dll: the stand-in host, and the platform services over the real Win32 ones ----
file(GLOB_RECURSE HOST_SOURCES CONFIGURE_DEPENDS host/*.cpp)
file(GLOB_RECURSE WIN32_HOST_SOURCES CONFIGURE_DEPENDS windows/host/*.cpp windows/platform/*.cpp)
add_library(host SHARED ${HOST_SOURCES} ${WIN32_HOST_SOURCES} platform/dialog_driver.cpp)
set_target_properties(host PROPERTIES PREFIX "" OUTPUT_NAME host)
set_source_files_properties(host/image_renderer.cpp host/image_renderer_kernels.cpp PROPERTIES
  COMPILE_OPTIONS "-fno-math-errno;-fno-trapping-math")
set_source_files_properties(host/warp_kernels.cpp PROPERTIES COMPILE_OPTIONS "-Wno-psabi")
target_include_directories(host PUBLIC ${TRANSITIONS_WIN32_INCLUDES})
target_link_libraries(host PUBLIC ${TRANSITIONS_WIN32_LIBS})
# Every symbol of the host's own sources is exported (no export list); those of the runtime
# libraries linked in stay inside, so each binary keeps its own runtime.
target_link_options(host PRIVATE -Wl,--export-all-symbols -Wl,--exclude-libs,libgcc.a:libgcc_eh.a:libstdc++.a:libwinpthread.a:libpthread.a:libssp.a)

# ---- transitions.dll ----
file(GLOB_RECURSE MODULE_SOURCES CONFIGURE_DEPENDS module/*.cpp framework/*.cpp transitions/*.cpp)
add_library(transitions_module SHARED ${MODULE_SOURCES} ${GENERATED_REGISTRATION}
            windows/module/dll_main.cpp ${GENERATED_SCRIPT} windows/module/transitions.def)
set_target_properties(transitions_module PROPERTIES PREFIX "" OUTPUT_NAME transitions)
target_include_directories(transitions_module PRIVATE ${TRANSITIONS_WIN32_INCLUDES})
target_link_libraries(transitions_module PRIVATE host ${TRANSITIONS_WIN32_LIBS})
target_link_options(transitions_module PRIVATE -Wl,--no-undefined)
add_dependencies(transitions_module registration_generated)  # written once, before it compiles

include(${CMAKE_SOURCE_DIR}/cmake/fields.cmake)  # the named-parameter tables the command uses

# ---- the command, and the same command with the parity digest of tests/windows ----
# clip drives ffmpeg through POSIX pipes; on Windows windows/tools/ refuses it in one line.
file(GLOB_RECURSE TOOL_SOURCES CONFIGURE_DEPENDS tools/*.cpp)
foreach(posix_only clip_command clip_output video_input subprocess)
  list(REMOVE_ITEM TOOL_SOURCES ${CMAKE_SOURCE_DIR}/tools/${posix_only}.cpp)
endforeach()
list(APPEND TOOL_SOURCES ${CMAKE_SOURCE_DIR}/windows/tools/clip_unavailable.cpp)
find_package(PNG QUIET)
foreach(target transitions_cli transitions_digest)
  if(target STREQUAL transitions_cli)
    add_executable(${target} ${TOOL_SOURCES})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME transitions)
  else()
    add_executable(${target} ${TOOL_SOURCES} tests/windows/frame_digest.cpp)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME transitions-digest)
  endif()
  target_include_directories(${target} PRIVATE ${TRANSITIONS_WIN32_INCLUDES})
  target_link_libraries(${target} PRIVATE host transition_fields)
  if(PNG_FOUND)
    target_link_libraries(${target} PRIVATE PNG::PNG)
  else()
    target_compile_definitions(${target} PRIVATE TRANSITIONS_NO_PNG=1)
  endif()
  # tools/module_host.cpp reads generated/descriptor_ids.h (TRANSITIONS_WIN32_INCLUDES).
  add_dependencies(${target} transitions_module registration_generated)
endforeach()

# Makes the library lumaquill_<name> of every source file below the current directory. A program's
# main.cpp stays out, so that tests can link all the rest. So does a `qt` folder, a library of its own.
function(lumaquill_component name)
  file(GLOB_RECURSE sources RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS *.cpp)
  list(FILTER sources EXCLUDE REGEX "(^|/)main\\.cpp$|^qt/")
  add_library(lumaquill_${name} STATIC ${sources})
  target_include_directories(lumaquill_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(lumaquill_${name} PUBLIC ${ARGN})
endfunction()

# Makes a program that is linked straight into the install directory.
function(lumaquill_program name)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${LUMAQUILL_INSTALL_DIR}")
endfunction()

# Compiles text files into `target` as `std::span<const EmbeddedFile> lumaquill::<accessor>()`, sorted by
# their path below `base`. The caller declares that function; see support/embedded_file.hpp.
function(lumaquill_embed target accessor base)
  set(entries "")
  foreach(path IN LISTS ARGN)
    file(RELATIVE_PATH name "${base}" "${path}")
    file(READ "${path}" text)
    string(APPEND entries "      {\"${name}\", R\"embedded(${text})embedded\"},\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
  endforeach()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${accessor}.cpp")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/embedded_files.cpp.in" "${source}" @ONLY)
  target_sources(${target} PRIVATE "${source}")
endfunction()

# Makes the test program <name>_tests of every source file below tests/<name>.
function(lumaquill_tests name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/tls_server\\.cpp$") # a library, for several test programs
  add_executable(${name}_tests ${sources})
  target_include_directories(${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name}_tests PRIVATE GTest::gmock GTest::gtest_main ${ARGN})
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                       PROPERTIES TIMEOUT 300)
endfunction()

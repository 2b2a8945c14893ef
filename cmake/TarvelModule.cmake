# A module is one folder compiled into one static library; its sources are found by glob so that
# adding a file needs no edit here.
function(_tarvel_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(arg_LIBS)
    target_link_libraries(${name} PUBLIC ${arg_LIBS})
  endif()
endfunction()

# The web engine (Chromium, not built with the sanitizer) frees some of its own objects with another size
# than it made them with. Not ours to fix, and the check cannot be narrowed to one library: under the
# address sanitizer it is off for the tests and for the program they start.
set(TARVEL_TEST_ASAN_OPTIONS "new_delete_type_mismatch=0")

# One test executable per tested folder, registered with CTest case by case.
function(_tarvel_test_executable name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT arg_SOURCES)
    return()
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Tests that drive the real program in a display of its own wait on real time: they run alone, so a
  # loaded machine does not fail them.
  set(serial)
  if(name IN_LIST TARVEL_SERIAL_TEST_EXECUTABLES)
    set(serial RUN_SERIAL TRUE)
  endif()
  set(sanitized)
  if(TARVEL_SANITIZE)
    # Also when the executable is run by hand; the environment reaches the programs the tests start.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/AddressSanitizerOptions.cpp)
    target_compile_definitions(${name} PRIVATE TARVEL_TEST_ASAN_OPTIONS="${TARVEL_TEST_ASAN_OPTIONS}")
    set(sanitized ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::${TARVEL_TEST_ASAN_OPTIONS}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${name} ${sanitized}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${serial}
    DISCOVERY_TIMEOUT 60)
endfunction()

function(tarvel_module name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  # A folder inside another module's folder may be a module of its own (kit/testing/media).
  foreach(separate IN LISTS TARVEL_SEPARATE_MODULE_DIRS)
    if(NOT separate STREQUAL dir)
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${separate}/")
    endif()
  endforeach()
  _tarvel_library(${name} SOURCES ${sources} LIBS ${ARGN})
endfunction()

function(tarvel_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  _tarvel_test_executable(${name} SOURCES ${sources} LIBS ${ARGN})
endfunction()

# The same for a folder whose subfolders are modules of their own: only its top-level files.
function(tarvel_flat_module name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  _tarvel_library(${name} SOURCES ${sources} LIBS ${ARGN})
endfunction()

function(tarvel_flat_test name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  _tarvel_test_executable(${name} SOURCES ${sources} LIBS ${ARGN})
endfunction()

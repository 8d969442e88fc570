# Shared build helpers. Every folder under src/ is one static library whose sources are
# found by glob, so adding a file never means editing a CMakeLists.txt.

set(VELMORA_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

# velmora_library(<name> [DEPS <targets>...])
#   builds src/<name>/*.cpp into the static library velmora_<name>, alias velmora::<name>.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources MATCHES "\\.cpp")
    # A folder that holds no code yet still gives a target, so dependants can name it.
    add_library(velmora_${name} INTERFACE)
    add_library(velmora::${name} ALIAS velmora_${name})
    target_include_directories(velmora_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(velmora_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(velmora_${name} STATIC ${sources})
  add_library(velmora::${name} ALIAS velmora_${name})
  target_include_directories(velmora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(velmora_${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(velmora_${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(velmora_${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  set_property(GLOBAL APPEND PROPERTY VELMORA_LIBRARIES velmora_${name})
endfunction()

# velmora_tests(<name> LIBS <targets>... [BACKEND] [GUI])
#   builds tests/<name>/*.cpp into one GoogleTest binary tests_<name>. With BACKEND its tests
#   run against the one local backend that CTest starts for the whole run; with GUI they run
#   inside a QApplication (offscreen) so views can be built.
function(velmora_tests name)
  cmake_parse_arguments(ARG "BACKEND;GUI" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target tests_${name})
  if(ARG_GUI)
    add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_main_gui.cpp)
    target_link_libraries(${target} PRIVATE Qt6::Widgets)
  else()
    add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  endif()
  target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} velmora_test_support GTest::gtest GTest::gmock)
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  # Where the local-backend fixture writes the backend's address and keys for the tests.
  target_compile_definitions(${target} PRIVATE
    VELMORA_TEST_BACKEND_FILE="${CMAKE_BINARY_DIR}/test-backend/backend.env")
  set(props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(ARG_BACKEND)
    list(APPEND props FIXTURES_REQUIRED local_backend)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# Helpers shared by the module and test CMake files.

# slidecaster_module(NAME DEPS...): a static library from every .cpp under src/NAME (recursively),
# linking only the modules it names, which must lie below it.
function(slidecaster_module name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# add_module_test(MODULE NAME): builds tests/MODULE/NAME.cpp against MODULE and GoogleTest and
# registers its cases as "MODULE.<case>" with the label MODULE, so `ctest -L MODULE` runs one module.
function(add_module_test module name)
  set(target test_${module}_${name})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/tests/${module}/${name}.cpp)
  target_link_libraries(${target} PRIVATE ${module} testsupport GTest::gtest GTest::gtest_main)
  # GoogleTest's assertions expand to if/else, which an unbraced `if` around them trips.
  target_compile_options(${target} PRIVATE -Wno-dangling-else)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Tests find the built program folder (modules, sample pictures) through this definition.
  target_compile_definitions(${target} PRIVATE SLIDECASTER_PROGRAM_DIR="${SLIDECASTER_PROGRAM_DIR}")
  gtest_discover_tests(${target}
    TEST_PREFIX "${module}."
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES LABELS ${module} ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# add_app_test(NAME): builds tests/app/NAME.cpp against the application, with a main that creates the
# QApplication on the offscreen platform and gives each test process its own XDG config and runtime
# folders (settings, the single-instance lock). Needs the built program folder's data.
function(add_app_test name)
  set(target test_app_${name})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/tests/app/${name}.cpp
                           ${PROJECT_SOURCE_DIR}/tests/app/support/AppTestMain.cpp)
  target_link_libraries(${target} PRIVATE app testsupport GTest::gtest)
  target_compile_options(${target} PRIVATE -Wno-dangling-else)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC ON)
  target_compile_definitions(${target} PRIVATE SLIDECASTER_PROGRAM_DIR="${SLIDECASTER_PROGRAM_DIR}")
  foreach(data slidecaster profile_assets samples covers default_image decorations music tips_assets manual_assets xToMp2)
    if(TARGET ${data})
      add_dependencies(${target} ${data})
    endif()
  endforeach()
  # A project the window saved is read back by the command line.
  if(TARGET slidecaster-cli)
    add_dependencies(${target} slidecaster-cli)
    target_compile_definitions(${target} PRIVATE SLIDECASTER_CLI="$<TARGET_FILE:slidecaster-cli>")
  endif()
  gtest_discover_tests(${target}
    TEST_PREFIX "app."
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES LABELS app ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

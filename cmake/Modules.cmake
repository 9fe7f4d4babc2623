# Each engine module and game subsystem is its own static library built from
# every source file of its folder, so adding a file needs no CMake edit and a
# half-written module does not stop the others from building.
set(LASTBELL_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

function(lastbell_module name dir)
  cmake_parse_arguments(ARG "" "INCLUDE" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${LASTBELL_WARNINGS})
    if(ARG_INCLUDE)
      target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    if(ARG_INCLUDE)
      target_include_directories(${name} INTERFACE ${ARG_INCLUDE})
    endif()
  endif()
endfunction()

# One GoogleTest executable per test folder, registered with CTest case by case.
function(lastbell_test_folder name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${LASTBELL_WARNINGS})
  if(LASTBELL_SANITIZE)
    # The sanitizer build optimises the libraries a little so long runs keep a
    # useful speed; the tests' own code runs little and builds twice as fast
    # unoptimised.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    LASTBELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LASTBELL_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
    LASTBELL_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    LASTBELL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  # OpenAL Soft's null output lets the real device's tests run without a sound card.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endfunction()

# Warnings and sanitizers for our own targets; third-party headers come in as system includes.
# -fno-plt: calls into shared libraries go straight through the GOT; the Lua binding makes
# several LuaJIT API calls per bound call, and each saved jump shows.
function(hub_set_project_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -fno-plt)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

if(HUB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # g++ 12 reports false maybe-uninitialized warnings inside std::variant under the sanitizers.
  add_compile_options(-Wno-error=maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()

# One GoogleTest executable per test folder: hub_add_test(name SOURCES ... LIBS ...)
function(hub_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  hub_set_project_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

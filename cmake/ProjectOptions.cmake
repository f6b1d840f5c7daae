# Warnings and sanitizers for our own targets; third-party headers come in as system includes.
# Warnings are errors only with HUB_WERROR: other compilers and versions warn differently.
# -fno-plt: calls into shared libraries go straight through the GOT; the Lua binding makes
# several LuaJIT API calls per bound call, and each saved jump shows.
function(hub_set_project_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -fno-plt)
  if(HUB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# One static library per engine folder: engine/<name> builds engine_<name>, and the umbrella
# target `engine` links every module for programs that want the whole platform layer.
function(hub_add_engine_module name)
  add_library(engine_${name} STATIC)
  hub_set_project_options(engine_${name})
  target_link_libraries(engine INTERFACE engine_${name})
endfunction()

# One static library per subsystem (or per layer of a folder); the umbrella `hubcore` links
# them all, and hub_link_subsystems_whole links them whole.
function(hub_add_subsystem target)
  add_library(${target} STATIC)
  hub_set_project_options(${target})
  target_link_libraries(hubcore INTERFACE ${target})
  set_property(GLOBAL APPEND PROPERTY HUB_SUBSYSTEMS ${target})
endfunction()

# Whole archives: component types that register themselves at start-up must be linked in,
# although nothing refers to them by name.
function(hub_link_subsystems_whole target)
  get_property(subsystems GLOBAL PROPERTY HUB_SUBSYSTEMS)
  set(archives)
  foreach(subsystem ${subsystems})
    list(APPEND archives "$<TARGET_FILE:${subsystem}>")
  endforeach()
  target_link_libraries(${target} PRIVATE hubcore)
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  add_dependencies(${target} ${subsystems})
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
  # Parameterised tests are named by their generated suffix alone: their printed values would make
  # names hundreds of characters long.
  gtest_discover_tests(${name} TEST_PREFIX "${name}." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# Third-party libraries, all from Debian packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
find_package(SDL2 CONFIG REQUIRED)

# lua-cjson ships only a static archive for LuaJIT; its .pc file would pull PUC-Lua headers.
add_library(hub_cjson STATIC IMPORTED GLOBAL)
set_target_properties(hub_cjson PROPERTIES
  IMPORTED_LOCATION /usr/lib/x86_64-linux-gnu/liblua5.1-cjson.a
  INTERFACE_LINK_LIBRARIES PkgConfig::LUAJIT)

if(HUB_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
endif()
if(HUB_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1-c++)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(CLI11 CONFIG REQUIRED)
# Pin Debian's JDK 17 unless a JDK is named: the machine may carry others.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
  set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
endif()
find_package(JNI QUIET)
find_package(Java QUIET COMPONENTS Development)

find_package(tinyxml2 CONFIG REQUIRED)

# Everything the library links against, in one place.
add_library(kelm_deps INTERFACE)
target_link_libraries(kelm_deps INTERFACE
  PkgConfig::LUA PkgConfig::CURL PkgConfig::MINIZIP PkgConfig::HIREDIS
  OpenSSL::Crypto ZLIB::ZLIB tinyxml2::tinyxml2 Threads::Threads ${CMAKE_DL_LIBS})
target_include_directories(kelm_deps INTERFACE
  ${CMAKE_SOURCE_DIR}/Classes/code ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
if(JNI_FOUND)
  target_include_directories(kelm_deps INTERFACE ${JNI_INCLUDE_DIRS})
endif()
# The DES calls we use are deprecated in OpenSSL 3 but still the plain way to single DES.
target_compile_definitions(kelm_deps INTERFACE OPENSSL_SUPPRESS_DEPRECATED)

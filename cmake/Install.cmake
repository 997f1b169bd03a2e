# What `cmake --install` puts in a prefix: the shipped library with its
# version links, its one header, a pkg-config file and a CMake package
# (find_package(kelm) gives the imported target kelm::kelm). Tests, tools,
# benchmarks and the internal per-layer libraries stay in the build tree.
include(CMakePackageConfigHelpers)

set(KELM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/kelm)

install(TARGETS kelm EXPORT kelmTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development COMPONENT Runtime)
install(FILES ${CMAKE_SOURCE_DIR}/include/kelm/kelm.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelm COMPONENT Development)
install(EXPORT kelmTargets NAMESPACE kelm:: DESTINATION ${KELM_INSTALL_CMAKEDIR} COMPONENT Development)

configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/kelmConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/package/kelmConfig.cmake
                              INSTALL_DESTINATION ${KELM_INSTALL_CMAKEDIR})
# A host built against 1.x runs with any later 1.x: the SONAME changes with the major version.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/kelmConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/kelmConfig.cmake ${CMAKE_BINARY_DIR}/package/kelmConfigVersion.cmake
        DESTINATION ${KELM_INSTALL_CMAKEDIR} COMPONENT Development)

# The pkg-config file finds the prefix from its own place, so the prefix given
# at install time (cmake --install --prefix) is the one it names.
file(RELATIVE_PATH KELM_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" KELM_PC_TO_PREFIX "${KELM_PC_TO_PREFIX}")
set(KELM_PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(KELM_PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "kelm installs below its prefix: CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR must be relative")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/kelm.pc.in ${CMAKE_BINARY_DIR}/package/kelm.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/kelm.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

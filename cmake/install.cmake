# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of the same files:
#   bin/vorn                      the program
#   share/man/man1/vorn.1         its manual page
#   share/cmake/vorn/             the CMake package: find_package(vorn) gives
#                                 vorn::vorn and vorn_translate()
# The CMake package lies under share/ because it describes a tool that runs on
# the build machine, whatever the machine the consuming project targets.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The package's version is the one the program prints: "v1.08" gives 1.08.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/driver/translator.h vorn_version_line
     REGEX "version_text = \"v[0-9.]+\"")
string(REGEX REPLACE ".*\"v([0-9.]+)\".*" "\\1" vorn_version "${vorn_version_line}")
if(NOT vorn_version MATCHES "^[0-9]+(\\.[0-9]+)*$")
  message(FATAL_ERROR "no version_text \"v<number>\" found in src/driver/translator.h")
endif()

set(vorn_package_dir ${CMAKE_INSTALL_DATADIR}/cmake/vorn)
install(TARGETS vorn EXPORT vornTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/vorn.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(EXPORT vornTargets NAMESPACE vorn:: DESTINATION ${vorn_package_dir})
# ARCH_INDEPENDENT: a project built for a 16-bit target must still accept
# this 64-bit host tool.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vornConfigVersion.cmake
                                 VERSION ${vorn_version} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/vornConfig.cmake ${PROJECT_SOURCE_DIR}/cmake/vorn_depfile.cmake
              ${PROJECT_BINARY_DIR}/vornConfigVersion.cmake
        DESTINATION ${vorn_package_dir})

set(CPACK_PACKAGE_NAME vorn)
set(CPACK_PACKAGE_VERSION ${vorn_version})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Translator of ANSI C source files into K&R C")
if(NOT DEFINED CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "VORN developers")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_STRIP_FILES ON)
# Depends: from the libraries the program links, where the tool for it exists.
find_program(VORN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VORN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)

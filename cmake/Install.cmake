# What cmake --install puts where, in three components the Debian packages follow:
#   runtime  the shared library, the licence and notices
#   dev      the public headers, the CMake package, bwctrls.pc
#   smmain   smmain, Stockmark, the man page, the label schema and the examples
# (the Python module's component, python, is in python/CMakeLists.txt).
include(CMakePackageConfigHelpers)

# Installed programs find the installed library beside their own folder, wherever the prefix.
file(RELATIVE_PATH BW_BIN_TO_LIB
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
set_target_properties(smmain PROPERTIES INSTALL_RPATH "$ORIGIN/${BW_BIN_TO_LIB}")

install(TARGETS bwctrls EXPORT BWCTRLSTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES
    include/bwctrls/bwctrls.h include/bwctrls/Control.h include/bwctrls/Error.h
    include/bwctrls/Label.h include/bwctrls/Value.h ${PROJECT_BINARY_DIR}/include/bwctrls/Version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bwctrls COMPONENT dev)
install(FILES LICENSE NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
install(FILES resources/gs1/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}/gs1-syntax-dictionary
  COMPONENT runtime)

# find_package(BWCTRLS) gives BWCTRLS::bwctrls.
set(BW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/BWCTRLS)
install(EXPORT BWCTRLSTargets NAMESPACE BWCTRLS:: DESTINATION ${BW_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(cmake/BWCTRLSConfig.cmake.in
  ${PROJECT_BINARY_DIR}/BWCTRLSConfig.cmake INSTALL_DESTINATION ${BW_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/BWCTRLSConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/BWCTRLSConfig.cmake
  ${PROJECT_BINARY_DIR}/BWCTRLSConfigVersion.cmake DESTINATION ${BW_CMAKE_DIR} COMPONENT dev)

# pkg-config --cflags --libs bwctrls
file(RELATIVE_PATH BW_PC_TO_PREFIX
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/bwctrls.pc.in ${PROJECT_BINARY_DIR}/bwctrls.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/bwctrls.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

install(TARGETS smmain RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT smmain)
install(FILES docs/smmain.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT smmain)
install(FILES schemas/label.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/bwctrls
  COMPONENT smmain)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bwctrls/examples
  COMPONENT smmain PATTERN consumer EXCLUDE)

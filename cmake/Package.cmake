# Debian packages, one per install component (cd build && cpack):
#   libbwctrls<soversion>  the shared library          libbwctrls-dev  headers, CMake, pkg-config
#   smmain                 smmain, Stockmark, man page  python3-bwctrls the Python module
# Their library dependencies are found by dpkg-shlibdeps; the fonts the library draws with and
# the packages' dependencies on each other are declared here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bwctrls)
set(CPACK_PACKAGE_VENDOR "BWCTRLS")
set(CPACK_PACKAGE_CONTACT "BWCTRLS maintainers <bwctrls@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev smmain)
if(BW_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# smmain and the Python module link the library of this build, not one of an installed package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libbwctrls${BW_SOVERSION})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "BWCTRLS label elements and print engine (shared library)\n Auto-fitting text, barcodes, nutrition panels and a print engine for food labels.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libbwctrls-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "BWCTRLS label elements and print engine (development files)\n Public headers, the CMake package BWCTRLS and the pkg-config file bwctrls.")

set(CPACK_DEBIAN_SMMAIN_PACKAGE_NAME smmain)
set(CPACK_DEBIAN_SMMAIN_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_SMMAIN_DEPENDS runtime)
set(CPACK_COMPONENT_SMMAIN_DESCRIPTION
  "Prints, previews and checks food-label files\n smmain prints label files to PDF or CUPS printers; Stockmark is its launcher.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-bwctrls)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${BW_PYTHON_DEPENDS}")
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
  "Python module for the BWCTRLS label library\n Loads label files, changes their elements by name, prints, previews and checks them.")

include(CPack)

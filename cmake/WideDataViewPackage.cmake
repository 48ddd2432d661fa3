# SPDX-License-Identifier: MIT
# The documentation installed with the headers, and the Debian packages built
# from the install components by CPack (./run.sh package, or cpack -G DEB in a
# build folder): per Qt variant a runtime package with the two libraries and a
# -dev package with headers, CMake package, .pc file, documentation and example.
# The Qt 6 names carry "-qt6", so all four install side by side.

# Debian's rule: a library package is named after its SONAME; a name that ends
# in a digit takes a hyphen before the version.
set(WDV_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
if(WDV_NAME_SUFFIX)
  set(WDV_DEB_RUNTIME libwidedataview${WDV_NAME_SUFFIX}-${WDV_SOVERSION})
else()
  set(WDV_DEB_RUNTIME libwidedataview${WDV_SOVERSION})
endif()
set(WDV_DEB_DEV libwidedataview${WDV_NAME_SUFFIX}-dev)
set(WDV_PACKAGE_MAINTAINER "WideDataView developers <widedataview@example.org>" CACHE STRING
  "Maintainer field of the Debian packages")

# Each package documents itself under share/doc/<package>/ (copyright and
# changelog.gz as Debian wants them); the -dev package also carries the guides,
# CHANGELOG.md and examples/minimal-host, laid out as in the source tree so that
# the guides' links hold.
string(TIMESTAMP WDV_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/debian/changelog
  OUTPUT_FILE ${CMAKE_BINARY_DIR}/debian/changelog.gz RESULT_VARIABLE WDV_GZIP_RESULT)
if(NOT WDV_GZIP_RESULT EQUAL 0)
  message(FATAL_ERROR "gzip of ${CMAKE_BINARY_DIR}/debian/changelog failed: ${WDV_GZIP_RESULT}")
endif()
foreach(component runtime dev)
  if(component STREQUAL runtime)
    set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${WDV_DEB_RUNTIME})
  else()
    set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${WDV_DEB_DEV})
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir} RENAME copyright COMPONENT ${component})
  install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${doc_dir} COMPONENT ${component})
endforeach()
set(WDV_DEV_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${WDV_DEB_DEV})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${WDV_DEV_DOC_DIR} COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/docs/integrating.md ${PROJECT_SOURCE_DIR}/docs/architecture.md
  ${PROJECT_SOURCE_DIR}/docs/performance.md ${PROJECT_SOURCE_DIR}/docs/reliability.md
  ${PROJECT_SOURCE_DIR}/docs/dashboard.png
  DESTINATION ${WDV_DEV_DOC_DIR}/docs COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/examples/minimal-host/CMakeLists.txt ${PROJECT_SOURCE_DIR}/examples/minimal-host/main.cpp
  DESTINATION ${WDV_DEV_DOC_DIR}/examples/minimal-host COMPONENT dev)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME widedataview${WDV_NAME_SUFFIX})
set(CPACK_PACKAGE_VENDOR "The WideDataView developers")
set(CPACK_PACKAGE_CONTACT "${WDV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Packaged libraries carry no debug information; the build folder's keep it (tools/abi).
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WDV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE widedataview)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${WDV_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# Dependencies from the libraries' NEEDED entries. The shlibs file (a client's
# package depends on this exact release: 0.x may change the ABI in any minor
# release) and the ldconfig trigger are written here: CPack's own shlibs
# support calls ldconfig from maintainer scripts instead of a trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
file(WRITE ${CMAKE_BINARY_DIR}/debian/runtime/shlibs
  "libwdv_host${WDV_NAME_SUFFIX} ${WDV_SOVERSION} ${WDV_DEB_RUNTIME} (= ${PROJECT_VERSION})\n"
  "libwidedataview${WDV_NAME_SUFFIX} ${WDV_SOVERSION} ${WDV_DEB_RUNTIME} (= ${PROJECT_VERSION})\n")
file(WRITE ${CMAKE_BINARY_DIR}/debian/runtime/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/debian/runtime/shlibs ${CMAKE_BINARY_DIR}/debian/runtime/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack indents the lines after the first itself.
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Market-breadth dashboard widget for Qt ${WDV_QT_MAJOR} Widgets
The dashboard library (libwidedataview${WDV_NAME_SUFFIX}) shows eight live
market-breadth panels of the Shanghai and Shenzhen markets; the host library
(libwdv_host${WDV_NAME_SUFFIX}) holds the widget framework and the service contracts a
client implements. Built for Qt ${WDV_QT_MAJOR}.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${WDV_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
if(WDV_QT_MAJOR STREQUAL "6")
  set(WDV_DEB_QT_DEV "qt6-base-dev (>= 6.4)")
else()
  set(WDV_DEB_QT_DEV "qtbase5-dev (>= 5.15)")
endif()
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "${WDV_DEB_RUNTIME} (= ${PROJECT_VERSION}), ${WDV_DEB_QT_DEV}, libboost-dev (>= 1.74)")
# A host that routes the module's log links log4cxx itself (docs/integrating.md).
set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "liblog4cxx-dev, cmake (>= 3.16), pkg-config")
set(CPACK_DEBIAN_DEV_DESCRIPTION "Market-breadth dashboard widget for Qt ${WDV_QT_MAJOR} Widgets - development files
Headers, CMake package (find_package(${WDV_PACKAGE_NAME})), pkg-config file
(widedataview${WDV_NAME_SUFFIX}) and the integration guide with a minimal host
example for the dashboard library and its host library, built for Qt ${WDV_QT_MAJOR}.")

include(CPack)

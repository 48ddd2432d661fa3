# SPDX-License-Identifier: MIT
# cmake --install: the two shared libraries (component "runtime"), their public
# headers flat under include/widedataview/, the CMake package, a pkg-config file
# and the documentation with the example (component "dev"). The Qt 6
# build names each of them apart (WDV_NAME_SUFFIX, WDV_PACKAGE_NAME): its
# libraries, package and .pc file carry "-qt6" / "Qt6", its headers go under
# include/widedataview-qt6/, and the targets keep their WideDataView:: names.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(WDV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/${WDV_PACKAGE_NAME})
if(WDV_NAME_SUFFIX)
  set(WDV_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/widedataview${WDV_NAME_SUFFIX})
else()
  set(WDV_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
endif()

set_target_properties(wdv_host PROPERTIES OUTPUT_NAME wdv_host${WDV_NAME_SUFFIX})
set_target_properties(widedataview PROPERTIES OUTPUT_NAME widedataview${WDV_NAME_SUFFIX})

# Whatever each target lists as PUBLIC_HEADER goes with the headers.
install(TARGETS wdv_host widedataview EXPORT ${WDV_PACKAGE_NAME}Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  PUBLIC_HEADER DESTINATION ${WDV_INSTALL_INCLUDEDIR}/widedataview COMPONENT dev
  INCLUDES DESTINATION ${WDV_INSTALL_INCLUDEDIR})
install(EXPORT ${WDV_PACKAGE_NAME}Targets NAMESPACE WideDataView:: DESTINATION ${WDV_INSTALL_CMAKEDIR}
  COMPONENT dev)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/WideDataViewConfig.cmake.in
  ${CMAKE_BINARY_DIR}/${WDV_PACKAGE_NAME}Config.cmake INSTALL_DESTINATION ${WDV_INSTALL_CMAKEDIR})
# 0.x: a minor release may change the interface.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/${WDV_PACKAGE_NAME}ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/${WDV_PACKAGE_NAME}Config.cmake ${CMAKE_BINARY_DIR}/${WDV_PACKAGE_NAME}ConfigVersion.cmake
  DESTINATION ${WDV_INSTALL_CMAKEDIR} COMPONENT dev)

# The prefix is chosen at install time (--prefix), so the .pc file finds it from its own folder.
file(RELATIVE_PATH WDV_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/widedataview.pc.in ${CMAKE_BINARY_DIR}/widedataview${WDV_NAME_SUFFIX}.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/widedataview${WDV_NAME_SUFFIX}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)

include(${CMAKE_CURRENT_LIST_DIR}/WideDataViewPackage.cmake)

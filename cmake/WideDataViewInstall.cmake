# cmake --install: the two shared libraries, their public headers flat under
# include/widedataview/, the CMake package and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(WDV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/WideDataView)

install(TARGETS wdv_host widedataview EXPORT WideDataViewTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/widedataview
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT WideDataViewTargets NAMESPACE WideDataView:: DESTINATION ${WDV_INSTALL_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/WideDataViewConfig.cmake.in
  ${CMAKE_BINARY_DIR}/WideDataViewConfig.cmake INSTALL_DESTINATION ${WDV_INSTALL_CMAKEDIR})
# 0.x: a minor release may change the interface.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/WideDataViewConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/WideDataViewConfig.cmake ${CMAKE_BINARY_DIR}/WideDataViewConfigVersion.cmake
  DESTINATION ${WDV_INSTALL_CMAKEDIR})

# The prefix is chosen at install time (--prefix), so the .pc file finds it from its own folder.
file(RELATIVE_PATH WDV_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/widedataview.pc.in ${CMAKE_BINARY_DIR}/widedataview.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/widedataview.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

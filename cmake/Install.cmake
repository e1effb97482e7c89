# What `cmake --install` puts in place: the two programs, the Orrery library (static, or
# shared with BUILD_SHARED_LIBS=ON) with its public headers under include/orrery/ (the
# version header and the umbrella header <orrery/orrery.h> among them), a CMake package (find_package(Orrery) gives
# Orrery::orrery) and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS vr2tarn check_ta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS orrery EXPORT OrreryTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Headers that only the library's own sources (and this project's converter) use: the
# scanner and parser with their worker thread, input sources, the media decoders, the
# helpers of the built-in node classes, and the surface generators behind the geometry
# layer. No public header includes them; everything else under src/orrery is the interface.
set(ORRERY_INTERNAL_HEADERS
  geometry/CreaseNormals.h geometry/ElevationGridMesh.h geometry/ExtrusionMesh.h geometry/GeneratedMesh.h geometry/LibraryCalls.h
  media/GifDecoder.h media/MediaLimits.h media/WavReader.h
  node/BuiltInTypes.h node/NewestFirst.h
  nodes/BuiltInDecl.h nodes/InterpolationMath.h nodes/MatrixMath.h nodes/NodeCycles.h nodes/SceneKindList.h
  reader/BackgroundWorker.h reader/ByteInputSource.h reader/DecimalFastPath.h reader/GzipInputSource.h
  reader/InputSource.h reader/NumberRun.h reader/PagePrefault.h reader/Parser.h reader/ProcessorCount.h
  reader/Scanner.h)
file(GLOB_RECURSE orrery_headers RELATIVE ${PROJECT_SOURCE_DIR}/src/orrery
     CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/orrery/*.h ${PROJECT_SOURCE_DIR}/src/orrery/*.def)
list(REMOVE_ITEM orrery_headers ${ORRERY_INTERNAL_HEADERS})
foreach(header IN LISTS orrery_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES src/orrery/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orrery/${folder})
endforeach()

install(FILES ${PROJECT_BINARY_DIR}/generated/orrery/OrreryVersion.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orrery)

set(orrery_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Orrery)
install(EXPORT OrreryTargets NAMESPACE Orrery:: DESTINATION ${orrery_cmake_dir})
configure_package_config_file(cmake/OrreryConfig.cmake.in ${PROJECT_BINARY_DIR}/OrreryConfig.cmake
                              INSTALL_DESTINATION ${orrery_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrreryConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrreryConfig.cmake ${PROJECT_BINARY_DIR}/OrreryConfigVersion.cmake
        DESTINATION ${orrery_cmake_dir})

# The .pc file is written when installing, with the prefix installed to (also one given by
# `cmake --install --prefix`), so that its paths are plain absolute ones.
set(ORRERY_PC_PREFIX "@ORRERY_PC_PREFIX@")
configure_file(cmake/orrery.pc.in ${PROJECT_BINARY_DIR}/orrery.pc.in @ONLY)
install(CODE "
  get_filename_component(ORRERY_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  configure_file(\"${PROJECT_BINARY_DIR}/orrery.pc.in\" \"${PROJECT_BINARY_DIR}/orrery.pc\" @ONLY)
  file(INSTALL \"${PROJECT_BINARY_DIR}/orrery.pc\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")
")

# The manual page, bash completion, and the README with the licence, the changelog and the
# walk-through of the library.
install(FILES doc/vr2tarn.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES doc/bash-completion/vr2tarn DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
install(FILES README.md LICENSE CHANGELOG.md docs/using-orrery.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

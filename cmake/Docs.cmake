# `cmake --build BUILD --target doxygen` writes the API reference of the installed headers
# (the library's internal headers left out) with docs/using-orrery.md as its front page,
# into BUILD/doxygen. The target exists only where doxygen is installed; nothing else in
# the build needs it.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(DOXYGEN_PROJECT_NAME Orrery)
  set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
  set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/doxygen)
  set(DOXYGEN_FILE_PATTERNS *.h)
  set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/using-orrery.md)
  set(DOXYGEN_STRIP_FROM_INC_PATH ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  set(DOXYGEN_FULL_PATH_NAMES YES)
  set(DOXYGEN_STRIP_FROM_PATH ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  set(DOXYGEN_EXTRACT_ALL YES)
  set(DOXYGEN_GENERATE_LATEX NO)
  set(orrery_doc_excluded ${ORRERY_INTERNAL_HEADERS})
  list(TRANSFORM orrery_doc_excluded PREPEND ${PROJECT_SOURCE_DIR}/src/orrery/)
  set(DOXYGEN_EXCLUDE ${orrery_doc_excluded})
  doxygen_add_docs(doxygen ${PROJECT_SOURCE_DIR}/src/orrery ${PROJECT_BINARY_DIR}/generated/orrery
                   ${PROJECT_SOURCE_DIR}/docs/using-orrery.md
                   COMMENT "Writing the Orrery API reference")
endif()

include(GoogleTest)

# lumivex_add_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest executable; every test runs under Qt's offscreen platform and
# knows where the staged layout is.
function(lumivex_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  if(LUMIVEX_SANITIZE)
    target_sources(${ARG_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/LsanSuppressions.cpp")
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${ARG_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support")
  target_compile_definitions(${ARG_NAME} PRIVATE
    LUMIVEX_STAGE_DIR="${LUMIVEX_STAGE_DIR}"
    LUMIVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LUMIVEX_HOST_BIN_DIR="${LUMIVEX_HOST_BIN_DIR}")
  if(ARG_DEPENDS)
    add_dependencies(${ARG_NAME} ${ARG_DEPENDS})
  endif()
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Benchmarks live beside the tests but never run in CTest.
function(lumivex_add_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  # The show the plan benchmarks share, and the tests' binding of the site views to a host.
  target_include_directories(${ARG_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/bench/support" "${CMAKE_SOURCE_DIR}/tests/support")
endfunction()

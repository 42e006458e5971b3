# kyex_add_gtest(<name> SOURCES <files...> [LIBS <targets...>])
# One GoogleTest executable per folder of tests/. It links the test support
# library (gtest main with a KxApplication on the offscreen platform, a fresh
# settings folder per test, the service emulator) and registers every test
# with CTest.
function(kyex_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kyex_test_support ${ARG_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# kyex_add_bench(<name> SOURCES <files...> [LIBS <targets...>])
function(kyex_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  # benchfigure.h: the one line format scripts/bench gathers.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/support)
  set_property(GLOBAL APPEND PROPERTY KYEX_BENCHMARKS ${name})
endfunction()

include(GoogleTest)

# kyex_add_gtest(<name> SOURCES <files...> [LIBS <targets...>])
# One GoogleTest executable per folder of tests/. It links the test support
# library (gtest main with a KxApplication on the offscreen platform, a fresh
# settings folder per test, the service emulator) and registers every test
# with CTest.
function(kyex_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kyex_test_support ${ARG_LIBS})
  kyex_fast_test_compile(${name})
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

# Test code is compiled without optimisation (the library under test keeps its
# own flags): optimising test bodies took more than half of the build's time
# and buys nothing. The headers every test pulls in are precompiled once, in
# kyex_test_pch (tests/support), and reused by every test program.
set(KYEX_TEST_OPT_FLAGS $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
function(kyex_fast_test_compile name)
  target_compile_options(${name} PRIVATE ${KYEX_TEST_OPT_FLAGS})
  if(TARGET kyex_test_pch AND NOT KYEX_NO_PCH)
    target_precompile_headers(${name} REUSE_FROM kyex_test_pch)
  endif()
endfunction()

# kyex_add_gtest(<name> SOURCES <files...> [LIBS <targets...>])
# One GoogleTest executable per folder of tests/. It links the test support
# library (gtest main with a KxApplication on the offscreen platform, a fresh
# settings folder per test, the service emulator) and registers every test
# with CTest.
#
# The programs below hold the tests of the parsers of outside input (replies,
# streams, files, page and IPC messages): their tests are labelled "parsers"
# and the target kyex_parser_programs builds them with the fuzz replay, so
# that CI can run just these under the sanitizers (scripts/test).
set(KYEX_PARSER_TEST_PROGRAMS
  test_transport_shared test_transport_http test_transport_bridges test_transport_files
  test_robustness test_generationfaults test_paperfaults test_picturefaults test_surveyfaults
  test_instructionfaults test_figmafaults test_conversionfaults test_templatefaults
  test_text2textfaults test_templateintentionfaults test_recognizefaults
  test_slidepicturefaults test_generationboxfaults
  test_conversion test_generationclient test_generation_outline test_core_records)
function(kyex_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kyex_test_support ${ARG_LIBS})
  kyex_fast_test_compile(${name})
  set(_labels "")
  if(name IN_LIST KYEX_PARSER_TEST_PROGRAMS)
    set(_labels LABELS parsers)
    set_property(GLOBAL APPEND PROPERTY KYEX_PARSER_PROGRAMS ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 ${_labels})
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

include(GoogleTest)

# mirendo_add_gtest(<name> [PLAIN] SOURCES <files...> LIBS <targets...>)
# One executable per test group; every case becomes its own ctest test and
# so runs in its own process (the application object and modal boxes are
# process-wide). Widget tests run headless. PLAIN tests (codecs, libraries,
# pure computations) run without a QApplication and without the shell.
function(mirendo_add_gtest name)
  cmake_parse_arguments(ARG "PLAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_PLAIN)
    target_link_libraries(${name} PRIVATE mirendo_testmain_plain ${ARG_LIBS} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE mirendo_testsupport ${ARG_LIBS} GTest::gtest)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable only: gtest_discover_tests splits a list-valued property
    # into separate arguments and keeps just its first item. Both test mains
    # switch on MIRENDO_LOOPBACK_ONLY themselves.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 240)
endfunction()

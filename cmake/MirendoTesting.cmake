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

# mirendo_add_fakeusb_gtest(<name> SOURCES <files...> LIBS <targets...>)
# Like mirendo_add_gtest, with the emulated camera loaded into every test.
# gtest_discover_tests of this CMake passes only the first item of a list
# property, so the environment is set by a ctest include file that runs
# after the discovered tests are defined.
# The library is built by tests/fakeusb, which may come later in the tree.
function(mirendo_add_fakeusb_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(MIRENDO_FAKEUSB_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;MIRENDO_TEST=1;MIRENDO_LOOPBACK_ONLY=1;MIRENDO_FAKEUSB=empty;LD_PRELOAD=${CMAKE_BINARY_DIR}/bin/libmirendo_fakeusb.so")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE mirendo_testsupport ${ARG_LIBS} GTest::gtest)
  add_dependencies(${name} mirendo_fakeusb)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT 120)
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${MIRENDO_FAKEUSB_TEST_ENVIRONMENT}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

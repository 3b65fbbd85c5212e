# add_wine_test(NAME SOURCES ... [LIBS ...] [TIMEOUT seconds]): one GoogleTest executable, run by CTest
# through Wine, watched by the stand-in engine's witness (tests/witness). Its time-out is a few times
# its usual run (30 s unless given), so that a program that hangs is stopped soon and named.
function(add_wine_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 30)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} standin_witness gmock gtest_main)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# Warnings for the project's own code; outside headers come in through -isystem.
# COM interfaces have no virtual destructors by design, so -Wnon-virtual-dtor
# is left out; -Wdelete-non-virtual-dtor (in -Wall) catches the real fault.
function(ovo_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow=local -Wcast-align
    -Wunused -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion
    -Wformat=2 -Wimplicit-fallthrough)
endfunction()

if(OVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds a GoogleTest executable and registers its cases with CTest.
#   ovo_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(ovo_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT OVO_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  ovo_warnings(${T_NAME})
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OVO_TEST_DATA=${CMAKE_SOURCE_DIR}")
endfunction()

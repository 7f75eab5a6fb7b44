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

# Adds one of the suite's shared libraries: its sources, the folder's
# include/ as its public include path, what it links publicly (LIBS) and
# privately (PRIVATE_LIBS), and the warnings.
#   ovo_add_library(NAME name SOURCES a.cpp b.cpp LIBS lib1 PRIVATE_LIBS lib2)
function(ovo_add_library)
  cmake_parse_arguments(L "" "NAME" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${L_NAME} SHARED ${L_SOURCES})
  target_include_directories(${L_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${L_NAME} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  ovo_warnings(${L_NAME})
endfunction()

# Adds a GoogleTest executable and registers its cases with CTest. INCLUDES
# are test-only include folders (shared test support of another library).
#   ovo_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 INCLUDES dir)
function(ovo_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT OVO_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(T_INCLUDES)
    target_include_directories(${T_NAME} PRIVATE ${T_INCLUDES})
  endif()
  ovo_warnings(${T_NAME})
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OVO_TEST_DATA=${CMAKE_SOURCE_DIR}")
endfunction()

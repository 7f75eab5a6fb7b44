# Test support shared by the library's tests. Paths are relative to tulag64/.
list(APPEND TULAG64_TEST_SOURCES
  tests/support/FakeControl.cpp)

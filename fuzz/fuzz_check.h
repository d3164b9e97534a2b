#pragma once
// A broken property is a crash for libFuzzer: it saves the input and stops.
#include <cstdio>
#include <cstdlib>

#define GP_FUZZ_CHECK(condition)                                                            \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

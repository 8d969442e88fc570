# Sanitized builds, each in a build folder of its own:
#   -DVELMORA_SANITIZE=ON  AddressSanitizer and UndefinedBehaviorSanitizer over everything (g++),
#                          for running the whole test suite, the local backend included.
#   -DVELMORA_FUZZ=ON      the same sanitizers plus libFuzzer's coverage (clang), for fuzz/.
# Every executable links velmora_sanitizer_defaults: the sanitizers' options and the
# suppressions for third-party libraries are compiled in (cmake/sanitizer_defaults.cpp), so a
# test binary or the backend run by hand reports exactly what the CI run reports.
option(VELMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELMORA_FUZZ "Build the libFuzzer targets of fuzz/ (clang), sanitized" OFF)

if(NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
  return()
endif()

if(VELMORA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELMORA_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-15")
endif()

# Line tables are all a report needs, and much cheaper to build than full debug information.
set(VELMORA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -g1)
if(VELMORA_FUZZ)
  # Coverage for the fuzzer in every library; the fuzz targets alone link libFuzzer's main.
  list(APPEND VELMORA_SANITIZER_FLAGS -fsanitize=fuzzer-no-link)
else()
  # g++ leaves float-to-integer overflow (undefined) out of "undefined"; clang has it in.
  # -O1 builds faster and is what the sanitizers are tuned for.
  # Its uninitialised-use warnings misfire on sanitizer instrumentation of Qt's headers.
  list(APPEND VELMORA_SANITIZER_FLAGS -fsanitize=float-cast-overflow -O1 -Wno-maybe-uninitialized)
endif()
add_compile_options(${VELMORA_SANITIZER_FLAGS})
add_link_options(-fsanitize=address,undefined)
if(NOT VELMORA_FUZZ)
  add_link_options(-fsanitize=float-cast-overflow)
endif()

add_library(velmora_sanitizer_defaults STATIC ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
# The sanitizer runtimes ask for these hooks through weak references, which never pull a member
# out of an archive: name them as undefined so every executable takes them in.
add_link_options(LINKER:--undefined=__asan_default_options LINKER:--undefined=__ubsan_default_options
                 LINKER:--undefined=__lsan_default_suppressions)
link_libraries(velmora_sanitizer_defaults)

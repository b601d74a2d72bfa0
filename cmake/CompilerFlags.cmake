# Floating-point results must be exactly those of the written arithmetic on every compiler:
# no fused multiply-add contraction, no value-changing optimisations.
string(APPEND CMAKE_C_FLAGS " -ffp-contract=off -fno-fast-math")
string(APPEND CMAKE_CXX_FLAGS " -ffp-contract=off -fno-fast-math")

set(NIMBREL_WARNING_OPTIONS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wsign-compare
    # The framework's listener lists trip a false positive of this compiler.
    -Wno-dangling-pointer)
add_library(nimbrel_warnings INTERFACE)
target_compile_options(nimbrel_warnings INTERFACE ${NIMBREL_WARNING_OPTIONS})

if(NIMBREL_SANITIZER STREQUAL "address")
    set(NIMBREL_SANITIZER_FLAGS "-fsanitize=address -fno-omit-frame-pointer")
elseif(NIMBREL_SANITIZER STREQUAL "thread")
    set(NIMBREL_SANITIZER_FLAGS "-fsanitize=thread")
elseif(NOT NIMBREL_SANITIZER STREQUAL "")
    message(FATAL_ERROR "NIMBREL_SANITIZER must be address, thread or empty")
endif()

if(NIMBREL_SANITIZER_FLAGS)
    string(APPEND CMAKE_C_FLAGS " ${NIMBREL_SANITIZER_FLAGS}")
    string(APPEND CMAKE_CXX_FLAGS " ${NIMBREL_SANITIZER_FLAGS}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " ${NIMBREL_SANITIZER_FLAGS}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${NIMBREL_SANITIZER_FLAGS}")
    string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${NIMBREL_SANITIZER_FLAGS}")
endif()

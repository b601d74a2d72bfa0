# The 64-bit Windows module, cross-built with MinGW-w64.

set(NIMBREL_IMAGE_LIBRARY_PREFIX "" CACHE PATH "Prefix holding static libpng and libjpeg built for this target")
if(NOT EXISTS "${NIMBREL_IMAGE_LIBRARY_PREFIX}/include/png.h" OR NOT EXISTS "${NIMBREL_IMAGE_LIBRARY_PREFIX}/include/jpegint.h")
    message(FATAL_ERROR "NIMBREL_IMAGE_LIBRARY_PREFIX must hold libpng and libjpeg built for Windows (scripts/build-windows.sh makes them)")
endif()

# Debian's framework has its bundled codecs removed: its image loaders take these instead.
add_library(nimbrel_image_libraries INTERFACE)
target_include_directories(nimbrel_image_libraries SYSTEM INTERFACE "${NIMBREL_IMAGE_LIBRARY_PREFIX}/include")
target_link_libraries(nimbrel_image_libraries INTERFACE
    "${NIMBREL_IMAGE_LIBRARY_PREFIX}/lib/libpng16.a"
    "${NIMBREL_IMAGE_LIBRARY_PREFIX}/lib/libjpeg.a"
    z)

# Audio file codecs are not part of Debian's framework and the plug-in reads no audio files.
set(NIMBREL_WINDOWS_DEFINITIONS JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)

# A module that needs no MinGW run-time DLL beside it.
set(NIMBREL_WINDOWS_STATIC_LINK -static -static-libgcc -static-libstdc++)

target_compile_definitions(Nimbrel PUBLIC ${NIMBREL_WINDOWS_DEFINITIONS})
target_link_libraries(Nimbrel PRIVATE nimbrel_image_libraries)
# The module exports its three VST3 entry points and nothing else.
target_link_options(Nimbrel_VST3 PRIVATE ${NIMBREL_WINDOWS_STATIC_LINK} "${CMAKE_CURRENT_SOURCE_DIR}/cmake/vst3-exports.def")
set_property(TARGET Nimbrel_VST3 APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/vst3-exports.def")

option(NIMBREL_BUILD_WINE_TESTS "Build the Windows test host that runs under Wine" ON)
if(NIMBREL_BUILD_WINE_TESTS)
    add_subdirectory(tests/wine)
endif()

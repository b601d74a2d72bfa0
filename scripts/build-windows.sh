#!/usr/bin/env bash
# Cross-builds the 64-bit Windows VST3 module of Nimbrel in Release with MinGW-w64:
# installs what it needs, builds static libpng and libjpeg-turbo from Debian's own sources
# once (kept in the build folder), then the bundle build/windows/Nimbrel_artefacts/Release/VST3/Nimbrel.vst3.
# Arguments name the targets to build (default: the plug-in).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows"
deps="$build/deps"
prefix="$deps/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
targets=("${@:-Nimbrel_VST3}")

bash "$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev

run_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs a source entry beside the binary ones.
ensure_source_entries() {
    if grep -Eqs '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/*; then
        return
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | run_as_root tee /etc/apt/sources.list.d/nimbrel-deb-src.sources >/dev/null
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list \
            | run_as_root tee /etc/apt/sources.list.d/nimbrel-deb-src.list >/dev/null
    fi
    run_as_root apt-get update -qq
}

# Unpacks a Debian source package into $deps and prints its folder.
fetch_source() {
    local package=$1
    (cd "$deps" && apt-get source -qq "$package" >"$deps/$package.source.log" 2>&1) \
        || { cat "$deps/$package.source.log" >&2; return 1; }
    find "$deps" -maxdepth 1 -type d -name "$package-*" | sort | tail -n 1
}

cmake_static_library() {
    local name=$1 source=$2
    shift 2
    cmake -S "$source" -B "$deps/$name-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" \
        >"$deps/$name.configure.log" 2>&1 || { cat "$deps/$name.configure.log" >&2; return 1; }
    cmake --build "$deps/$name-build" -j "$jobs" --target install >"$deps/$name.build.log" 2>&1 \
        || { tail -n 60 "$deps/$name.build.log" >&2; return 1; }
}

build_image_libraries() {
    [ -f "$prefix/.complete" ] && return
    echo "=== windows: static libpng and libjpeg-turbo from Debian's sources"
    rm -rf "$deps" && mkdir -p "$deps"
    ensure_source_entries

    local png jpeg
    png=$(fetch_source libpng1.6)
    cmake_static_library png "$png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

    jpeg=$(fetch_source libjpeg-turbo)
    cmake_static_library jpeg "$jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    # The framework reads the decoder's internals, and declares the library inside a namespace
    # after <windows.h>, so the header's own boolean must not hide behind the RPC guard.
    cp "$jpeg/jpegint.h" "$prefix/include/"
    awk '/^#ifndef __RPCNDR_H__/ { guarded = 1; next }
         guarded && /^#endif/ { guarded = 0; next }
         { print }' "$prefix/include/jconfig.h" >"$deps/jconfig.h"
    mv "$deps/jconfig.h" "$prefix/include/jconfig.h"
    grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"

    touch "$prefix/.complete"
}

build_image_libraries

echo "=== windows: configure"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 -DNIMBREL_IMAGE_LIBRARY_PREFIX="$prefix" -DNIMBREL_BUILD_TESTS=OFF \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
echo "=== windows: build ${targets[*]}"
cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/build.log" 2>&1 || { grep -E 'error|Error' "$build/build.log" | head -n 40; tail -n 40 "$build/build.log"; exit 1; }
echo "=== windows: built $build/Nimbrel_artefacts/Release/VST3/Nimbrel.vst3"

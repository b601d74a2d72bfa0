#!/usr/bin/env bash
# Builds Nimbrel and runs every test: a Release build with the unit tests, the host test and
# the benchmark target; a Debug build whose framework assertions fail the unit tests; and
# AddressSanitizer and ThreadSanitizer builds of the unit tests.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

# shellcheck source=scripts/display.sh
source "$root/scripts/display.sh"

build_and_test() {
    local name=$1 type=$2 label=$3 target=$4
    shift 4
    local dir="$root/build/$name"
    echo "=== $name: configure ($type $*)"
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
    echo "=== $name: build"
    cmake --build "$dir" -j "$jobs" ${target:+--target "$target"} >"$dir.build.log" 2>&1 || { tail -n 80 "$dir.build.log"; return 1; }
    echo "=== $name: test"
    (cd "$dir" && ctest -j "$jobs" ${label:+-L "$label"} --timeout 600 --no-tests=error)
}

mkdir -p "$root/build"
start_display

build_and_test release Release "" "" -DNIMBREL_SANITIZER= -DNIMBREL_COPY_TO_USER_VST3=OFF
build_and_test debug Debug unit nimbrel_tests -DNIMBREL_SANITIZER=
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    build_and_test asan RelWithDebInfo unit nimbrel_tests -DNIMBREL_SANITIZER=address
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/tsan.supp" \
    build_and_test tsan RelWithDebInfo unit nimbrel_tests -DNIMBREL_SANITIZER=thread

echo "=== all builds and tests passed"

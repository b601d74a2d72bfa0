#!/usr/bin/env bash
# Builds the Windows module and its test host (scripts/build-windows.sh), renders the reference
# impulse through the Linux module, and runs the test host under Wine on one Xvfb display.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
windows="$root/build/windows"
linux="$root/build/release"
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

# shellcheck source=scripts/display.sh
source "$root/scripts/display.sh"

bash "$root/scripts/build-windows.sh" Nimbrel_VST3 nimbrel_wine_test
bash "$root/scripts/install-deps.sh" wine wine64

echo "=== windows: reference impulse from the Linux module"
if [ ! -f "$linux/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$linux" -DCMAKE_BUILD_TYPE=Release >"$linux.configure.log" 2>&1 || { cat "$linux.configure.log"; exit 1; }
fi
cmake --build "$linux" -j "$jobs" --target nimbrel_reference_render >"$windows/reference.build.log" 2>&1 \
    || { tail -n 40 "$windows/reference.build.log"; exit 1; }
reference="$windows/reference-impulse.f32"
NIMBREL_VST3_BUNDLE="$linux/Nimbrel_artefacts/Release/VST3/Nimbrel.vst3" \
    "$linux/tests/wine/nimbrel_reference_render_artefacts/Release/nimbrel_reference_render" "$reference"

# Wine sees the Linux root as drive Z:.
windows_path() {
    local path=${1//\//\\}
    echo "Z:$path"
}

export WINEPREFIX="$windows/wineprefix"
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or browser engine: the prefix is made without asking to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Each step starts once the server of the one before has ended; a server still busy after two
# minutes belongs to a hung step and is stopped.
end_wine_server() {
    timeout 120 wineserver -w || wineserver -k || true
}

start_display
# A Wine server left over from a run without this display would serve the test without it.
wineserver -k 2>/dev/null || true
end_wine_server

echo "=== windows: Wine prefix"
wineboot --init >"$windows/wineboot.log" 2>&1 || { cat "$windows/wineboot.log"; exit 1; }
end_wine_server

echo "=== windows: test host under Wine"
screenshots="$windows/screenshots"
mkdir -p "$screenshots"
status=0
NIMBREL_VST3_BUNDLE=$(windows_path "$windows/Nimbrel_artefacts/Release/VST3/Nimbrel.vst3") \
NIMBREL_REFERENCE_IMPULSE=$(windows_path "$reference") \
NIMBREL_SCREENSHOT_FOLDER=$(windows_path "$screenshots") \
    timeout 900 wine "$windows/tests/wine/nimbrel_wine_test_artefacts/Release/nimbrel_wine_test.exe" || status=$?
end_wine_server
exit "$status"

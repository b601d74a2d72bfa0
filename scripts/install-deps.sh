#!/usr/bin/env bash
# Installs the Debian packages that building and testing Nimbrel needs, and any named as arguments.
set -euo pipefail

packages=(
    juce-modules-source cmake g++ make pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth twm
    "$@"
)

run_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    run_as_root apt-get update -qq || true
    run_as_root apt-get install -y -qq "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages that building and testing Nimbrel needs, and any named as
# arguments (those without their recommended packages: they only add a platform's tools).
set -euo pipefail

packages=(
    juce-modules-source cmake g++ make pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth twm
    fonts-dejavu-core
)

run_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_of() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
    done
}

mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_extras < <(missing_of "$@")

if [ "${#missing[@]}" -gt 0 ] || [ "${#missing_extras[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    run_as_root apt-get update -qq || true
    [ "${#missing[@]}" -eq 0 ] || run_as_root apt-get install -y -qq "${missing[@]}"
    [ "${#missing_extras[@]}" -eq 0 ] || run_as_root apt-get install -y -qq --no-install-recommends "${missing_extras[@]}"
fi

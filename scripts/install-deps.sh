#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. This is the only
# list of them. Does nothing when every package is already installed.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev
  libcairo2-dev libuemf-dev libfreetype-dev libfontconfig-dev fonts-liberation2
  wine64-tools ccache
  # The type library's interface list is generated at build time.
  python3
  # Open CASCADE Technology; the visualisation package carries a header the
  # triangulation headers of the foundation package include.
  libocct-foundation-dev libocct-modeling-data-dev
  libocct-modeling-algorithms-dev libocct-data-exchange-dev
  libocct-visualization-dev
  # The link interface of Open CASCADE's CMake targets names libtbb.so.
  libtbb-dev
  # Test-only peers and readers, linked by no deliverable.
  libcgal-dev libgeos-dev libgeos++-dev libwmf-bin fonts-urw-base35 poppler-utils libpolyclipping-dev
  # Fuzzing runtime for clang (scripts/fuzz.sh).
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

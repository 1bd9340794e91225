#!/usr/bin/env bash
# Builds the Debian package and checks it with lintian. A build of its own in
# build-deb/, configured for /usr (where the package installs and where the
# programs then look for their data) with Debian's compiler flags, without
# tests or benchmarks. Prints the package's path on the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dpkg-dev lintian
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCEL_TESTS=OFF -DCEL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb -j2
rm -f build-deb/celwright_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/celwright_*.deb)
# Errors fail the build; warnings and notes are shown for a person to judge.
lintian --display-info --fail-on error "$deb"
echo "$deb"

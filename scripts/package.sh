#!/usr/bin/env bash
# Builds kestrune's two packages into build/package and checks them:
#   kestrune_VERSION_amd64.deb          the Debian package (preset "package":
#                                       Release, under /usr, with the desktop
#                                       entry, icons, AppStream metadata,
#                                       manual pages and bash completion)
#   kestrune-VERSION-windows-x64.zip    kestrune.exe, kestrune-cli.exe and
#                                       the worker kestrune-pdftext.exe
#                                       (preset "windows") with poppler-data
#                                       and tessdata, README, WINDOWS, LICENSE and
#                                       licences/ (with SOURCES.txt)
# VERSION is the project's, from CMakeLists.txt. The checks: the desktop
# entry with desktop-file-validate, the AppStream metadata with appstreamcli,
# the Debian package with lintian (which must find no error), the zip
# unpacked and run under Wine (scripts/check-windows-zip.sh).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
scripts/install-deps.sh package
scripts/install-deps.sh windows
jobs=${KESTRUNE_JOBS:-$(nproc)}
out=build/package
mkdir -p "$out"
rm -f "$out"/*.deb "$out"/*.zip

echo "== the Debian package"
# Built with Debian's own compiler and linker flags (hardening), which CMake
# takes from the environment when it first configures the build folder.
(
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
  cmake --preset package -G Ninja >/dev/null
)
cmake --build --preset package -j "$jobs"
(cd build/package-linux && cpack -G DEB -B "$source_dir/$out" >/dev/null)

echo "== the Windows zip"
scripts/build-windows-deps.sh
cmake --preset windows -G Ninja >/dev/null
cmake --build --preset windows -j "$jobs" --target kestrune kestrune-cli kestrune-pdftext
(cd build/windows && cpack -G ZIP -B "$source_dir/$out" >/dev/null)

echo "== checks"
packaging/check/check_desktop_entry.sh --require-validator packaging/linux/kestrune.desktop
appstreamcli validate --no-net build/package-linux/packaging/io.github.kestrune.metainfo.xml
deb=$(ls "$out"/kestrune_*_amd64.deb)
lintian --fail-on error "$deb"
cmake --build --preset dev --target make_scan >/dev/null 2>&1 || true  # the check's scan, when dev is there
scripts/check-windows-zip.sh "$(ls "$out"/kestrune-*-windows-x64.zip)"
ls "$out"/*.deb "$out"/*.zip

#!/usr/bin/env bash
# Cross-builds the libraries of the Windows worker program (poppler and
# Tesseract, and what they need) from Debian's own source packages, as
# static libraries for x86_64-w64-mingw32, into one prefix:
#   ${KESTRUNE_WINDOWS_DEPS_DIR:-build/windows-deps}/prefix
# The prefix is kept and rebuilt only when the versions of the source
# packages (those apt would install for the Linux build) or this recipe
# change: `prefix/kestrune-deps.key` says what it was built from, and is
# written last, so a build cut short is started again from scratch.
#
# Each source is fetched by name and exact version with `apt-get source`,
# which checks it against the archive's signed index. For that a deb-src
# twin of the machine's own deb entries is added for the time of the fetch
# (and removed again) when the machine has no deb-src entry of its own; as
# the security archive is among them, its newer versions are the ones taken.
#
# Usage: scripts/build-windows-deps.sh [--check]
#   --check  only says whether the prefix is up to date (exit status 0) or
#            not (1), building nothing.
# Environment: KESTRUNE_WINDOWS_DEPS_DIR, KESTRUNE_JOBS (at most 8 here).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
recipe_dir=$source_dir/scripts/windows-deps
deps_dir=${KESTRUNE_WINDOWS_DEPS_DIR:-$source_dir/build/windows-deps}
prefix=$deps_dir/prefix
work=$deps_dir/work
host=x86_64-w64-mingw32
jobs=${KESTRUNE_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8

# The source packages, each with one binary package of it whose candidate
# version (what apt installs, the security archive's where newer) names
# the source version wanted. zlib is Debian's own mingw-w64 build
# (libz-mingw-w64-dev), as for the rest of the Windows programs.
sources=(libpng1.6:libpng16-16 libjpeg-turbo:libjpeg62-turbo tiff:libtiff6 openjpeg2:libopenjp2-7
         freetype:libfreetype6 lcms2:liblcms2-2 leptonlib:liblept5 tesseract:libtesseract5 poppler:libpoppler126)

# "SOURCE VERSION" of the candidates of those binary packages, in one call
# of apt-cache (each call reads apt's whole cache). The Source field names
# the version too when a binary was rebuilt on its own (+b1).
wanted_versions() {
  local binaries=("${sources[@]#*:}")
  apt-cache show --no-all-versions "${binaries[@]}" | awk '
    /^Package: / { package = $2; source = $2; source_version = "" }
    /^Source: / { source = $2; if ($3 ~ /^\(/) { source_version = $3; gsub(/[()]/, "", source_version) } }
    /^Version: / { version = $2 }
    /^$/ && package != "" { print source, (source_version != "" ? source_version : version); package = "" }
    END { if (package != "") print source, (source_version != "" ? source_version : version) }'
}

# What the prefix is built from: the versions, the recipe and the compiler.
build_key() {
  echo "$versions"
  sha256sum "$0" | cut -d' ' -f1
  dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
}

versions=$(wanted_versions)
if [ "$(wc -l <<<"$versions")" -ne ${#sources[@]} ]; then
  echo "build-windows-deps: apt does not know all of ${sources[*]#*:}" >&2
  exit 1
fi
key=$(build_key)
if [ "${1:-}" = --check ]; then
  [ -f "$prefix/kestrune-deps.key" ] && [ "$(cat "$prefix/kestrune-deps.key")" = "$key" ]
  exit
fi

mkdir -p "$deps_dir"
# One build at a time (the Windows build and its tests may both call this).
exec 9>"$deps_dir/.lock"
flock 9

# The small iconv of the prefix, rebuilt whenever its source changes (a
# second or so; nothing else depends on its code, only on its interface).
build_iconv() {
  local stamp
  stamp=$(cat "$recipe_dir"/iconv.[ch] "$recipe_dir/cp932_glibc_extras.h" | sha256sum | cut -d' ' -f1)
  [ -f "$prefix/lib/libiconv.a" ] && [ "$(cat "$prefix/lib/kestrune-iconv.key" 2>/dev/null)" = "$stamp" ] &&
    return 0
  mkdir -p "$prefix/include" "$prefix/lib" "$work" &&
    cp "$recipe_dir/iconv.h" "$prefix/include/iconv.h" &&
    $host-gcc-posix -O2 -Wall -I"$recipe_dir" -c "$recipe_dir/iconv.c" -o "$work/iconv.o" &&
    rm -f "$prefix/lib/libiconv.a" &&
    $host-ar rcs "$prefix/lib/libiconv.a" "$work/iconv.o" &&
    echo "$stamp" >"$prefix/lib/kestrune-iconv.key"
}

if [ -f "$prefix/kestrune-deps.key" ] && [ "$(cat "$prefix/kestrune-deps.key")" = "$key" ]; then
  build_iconv
  echo "Windows libraries up to date in $prefix"
  exit 0
fi

for tool in $host-g++-posix $host-gcc-posix nasm cmake ninja dpkg-source pkg-config; do
  command -v "$tool" >/dev/null || { echo "build-windows-deps: $tool is missing (scripts/install-deps.sh windows)" >&2; exit 1; }
done

start=$(date +%s)
echo "== Windows libraries from Debian's sources into $prefix"
rm -rf "$prefix" "$work"
mkdir -p "$work/src" "$work/build" "$work/logs" "$prefix"

# --- the sources -----------------------------------------------------------
added_list=/etc/apt/sources.list.d/kestrune-windows-deps-src.sources
has_deb_src() {
  grep -rhsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ |
    grep -q .
}
remove_added_list() {
  if [ -f "$added_list" ]; then
    rm -f "$added_list"
    apt-get update -qq || true  # apt forgets the source indexes again
  fi
}
if ! has_deb_src; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "build-windows-deps: apt has no deb-src entry; run this as root once, or add one" >&2
    exit 1
  fi
  trap remove_added_list EXIT
  {
    # The deb822 entries, each as its deb-src twin.
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
    done
    # The one-line entries, likewise.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$file" ] || continue
      sed -n 's/^[[:space:]]*deb[[:space:]]\+/URIs-line: /p' "$file"
    done | while read -r _ first rest; do
      options=""
      if [[ $first == \[* ]]; then
        options=$first
        read -r first rest <<<"$rest"
      fi
      read -r suite components <<<"$rest"
      printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' "$first" "$suite" "$components"
      [[ $options =~ signed-by=([^] ]+) ]] && printf 'Signed-By: %s\n' "${BASH_REMATCH[1]}"
      printf '\n'
    done
  } >"$added_list"
fi
apt-get update -qq -o DPkg::Lock::Timeout=300

provenance=$work/sources.txt
: >"$provenance"
# The versions of a source in apt's index, newest first.
indexed_versions() {
  apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -u |
    while read -r v; do echo "$v"; done | sort -r -V
}
while read -r source version; do
  # The exact version the Linux build would link. An index can name a
  # version that its archive no longer serves (a security update replaced
  # since): then the newest one it does serve, said in the provenance file.
  fetched=""
  for candidate in "$version" $(indexed_versions "$source"); do
    if (cd "$work/src" && apt-get source --download-only -qq "$source=$candidate") \
         >>"$work/logs/fetch-$source.log" 2>&1; then
      fetched=$candidate
      break
    fi
  done
  if [ -z "$fetched" ]; then
    echo "build-windows-deps: no version of $source could be fetched ($work/logs/fetch-$source.log)" >&2
    exit 1
  fi
  [ "$fetched" = "$version" ] || echo "  $source: $version is not served, $fetched taken" >&2
done <<<"$versions"
remove_added_list
trap - EXIT
(
  cd "$work/src"
  for dsc in *.dsc; do
    # Unpacked with Debian's patches applied (the security fixes among them).
    dpkg-source -x "$dsc" >>"$work/logs/unpack.log" 2>&1
    sed -n 's/^Source: //p; s/^Version: //p' "$dsc" | paste -sd' ' >>"$provenance"
  done
)
srcdir() { ls -d "$work/src/$1"-[0-9]*/ | head -1; }

# --- the build -------------------------------------------------------------
toolchain=$work/toolchain.cmake
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH "$prefix" /usr/$host)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
# Read after each project(): static archives only, never the import library
# of a DLL (libz.dll.a lies beside libz.a).
static_only=$work/static-only.cmake
printf 'set(CMAKE_FIND_LIBRARY_SUFFIXES ".a")\nset(ZLIB_USE_STATIC_LIBS ON)\n' >"$static_only"

# pkg-config sees the prefix's files and the sysroot's zlib.pc, never Linux's.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/$host/lib/pkgconfig
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
# OPJ_STATIC: openjpeg.h declares its functions dllimport unless told that
# the library is static, for leptonica and poppler alike.
export CFLAGS="-O2 -DOPJ_STATIC" CXXFLAGS="-O2 -DOPJ_STATIC" LDFLAGS="-L$prefix/lib"

# step NAME COMMAND...: its output in the log, shown when it fails.
step() {
  local name=$1 began
  shift
  began=$(date +%s)
  if ! "$@" >"$work/logs/$name.log" 2>&1; then
    echo "build-windows-deps: $name failed; the end of $work/logs/$name.log:" >&2
    tail -40 "$work/logs/$name.log" >&2
    exit 1
  fi
  echo "  $name $(($(date +%s) - began)) s"
}

# cmake_build NAME SOURCE_DIR CMAKE_OPTIONS...
cmake_build() {
  local name=$1 dir=$2
  shift 2
  cmake -G Ninja -S "$dir" -B "$work/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PROJECT_INCLUDE="$static_only" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$work/build/$name" -j "$jobs" &&
    cmake --install "$work/build/$name"
}

build_lcms2() {  # autotools: its configure script is in the tarball
  mkdir -p "$work/build/lcms2"
  cd "$work/build/lcms2"
  "$(srcdir lcms2)/configure" --host=$host --prefix="$prefix" --disable-shared --enable-static \
    --without-jpeg --without-tiff --without-zlib CC=$host-gcc-posix &&
    make -j "$jobs" -C src && make -C src install && make -C include install && make install-pkgconfigDATA
}

# The static libraries' .pc files name none of their own dependencies, which
# `pkg-config --static` needs to link them: added here.
fix_pkg_config_files() {
  local pc=$prefix/lib/pkgconfig
  set_field() {
    local file=$pc/$1.pc field=$2 value=$3
    if grep -q "^$field:" "$file"; then sed -i "s|^$field:.*|$field: $value|" "$file"; else echo "$field: $value" >>"$file"; fi
  }
  set_field poppler Requires.private "freetype2 lcms2 libopenjp2 libtiff-4 libpng16 libjpeg zlib"
  set_field poppler-cpp Libs.private "-liconv"
  set_field lept Requires.private "libopenjp2 libtiff-4 libpng16 libjpeg zlib"
  set_field tesseract Libs.private "-lws2_32"
  pkg-config --static --libs poppler-cpp poppler tesseract
}

# Tesseract's "Ws2_32" is found on Windows, whose file names ignore case,
# not by mingw-w64 on Linux, where the library is libws2_32.a.
sed -i 's/set(LIB_Ws2_32 Ws2_32)/set(LIB_Ws2_32 ws2_32)/' "$(srcdir tesseract)/CMakeLists.txt"

step iconv build_iconv
step libpng cmake_build libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF
step libjpeg cmake_build libjpeg "$(srcdir libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
step tiff cmake_build tiff "$(srcdir tiff)" -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
  -Dtiff-docs=OFF -Dcxx=OFF -Djpeg=ON -Dzlib=ON -Dlibdeflate=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF \
  -Dwebp=OFF -Djpeg12=OFF -Dtiff-opengl=OFF
step openjpeg cmake_build openjpeg "$(srcdir openjpeg2)" -DBUILD_STATIC_LIBS=ON -DBUILD_CODEC=OFF \
  -DBUILD_TESTING=OFF -DBUILD_DOC=OFF
step freetype cmake_build freetype "$(srcdir freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
step lcms2 build_lcms2
step leptonica cmake_build leptonica "$(srcdir leptonlib)" -DSW_BUILD=OFF -DBUILD_PROG=OFF
# -march=native would tie Tesseract to the build machine's processor; its
# AVX, AVX2, FMA and SSE4.1 kernels are chosen at run time anyway. No
# OpenMP: the worker recognises one page at a time, as on Linux.
step tesseract cmake_build tesseract "$(srcdir tesseract)" -DSW_BUILD=OFF -DBUILD_TRAINING_TOOLS=OFF \
  -DBUILD_TESTS=OFF -DGRAPHICS_DISABLED=ON -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON -DOPENMP_BUILD=OFF \
  -DENABLE_LTO=OFF -DCOMPILER_SUPPORTS_MARCH_NATIVE=OFF -DCMAKE_EXE_LINKER_FLAGS="-static -L$prefix/lib"
# poppler: the core, Splash and the C++ binding; no Qt, glib, cairo, NSS,
# curl or boost. Fonts as Windows finds them.
step poppler cmake_build poppler "$(srcdir poppler)" -DENABLE_UNSTABLE_API_ABI_HEADERS=ON -DENABLE_CPP=ON \
  -DENABLE_UTILS=OFF -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF -DENABLE_QT5=OFF -DENABLE_QT6=OFF \
  -DENABLE_BOOST=OFF -DENABLE_LIBCURL=OFF -DENABLE_NSS3=OFF -DENABLE_DCTDECODER=libjpeg \
  -DENABLE_LIBOPENJPEG=openjpeg2 -DENABLE_CMS=lcms2 -DENABLE_ZLIB=ON -DFONT_CONFIGURATION=win32 \
  -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF \
  -DBUILD_MANUAL_TESTS=OFF -DENABLE_RELOCATABLE=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Cairo=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_NSS3=ON -DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON -DCMAKE_DISABLE_FIND_PACKAGE_ECM=ON \
  -DRUN_GPERF_IF_PRESENT=OFF
step pkg-config fix_pkg_config_files

# --- what the Windows package says of them -----------------------------------
# Each source's Debian copyright file (its licences) and the list of the
# sources and versions the libraries were built from.
notices=$prefix/share/kestrune-notices
mkdir -p "$notices"
while read -r source version; do
  dir=$(srcdir "$source")
  cp "$dir/debian/copyright" "$notices/$source.copyright"
done <"$provenance"
sort "$provenance" >"$notices/sources.txt"
rm -rf "$work"
echo "$key" >"$prefix/kestrune-deps.key"
echo "== Windows libraries built in $(($(date +%s) - start)) s"

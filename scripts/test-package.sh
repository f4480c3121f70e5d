#!/usr/bin/env bash
# Builds and checks both packages (scripts/package.sh), then installs the
# Debian package on this machine, runs the installed programs (the general
# text and recognition rows too, which must find the installed worker
# program), checks the installed desktop entry (desktop-file-validate, no
# file type claimed) and removes the package again, saying each step as it
# runs. Needs root, as CI has it.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
scripts/package.sh

echo "== the Debian package installed on this machine (and removed again at the end)"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq ./build/package/kestrune_*_amd64.deb >/dev/null
trap 'echo "== removing the Debian package again"; apt-get remove -y -qq kestrune >/dev/null' EXIT
version=$(sed -n 's/^project(kestrune VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
check() {
  local what=$1 expected=$2 actual=$3
  if [ "$actual" != "$expected" ]; then
    printf 'the installed %s gave\n%s\ninstead of\n%s\n' "$what" "$actual" "$expected" >&2
    exit 1
  fi
  echo "ok: $what"
}
# The installed launcher claims no file type: PDF files stay with the
# desktop's PDF viewer, and the desktop's file type database names no
# kestrune for them.
packaging/check/check_desktop_entry.sh --require-validator /usr/share/applications/kestrune.desktop
if grep -qs 'kestrune' /usr/share/applications/mimeinfo.cache; then
  echo "the desktop's file type cache names kestrune:" >&2
  grep kestrune /usr/share/applications/mimeinfo.cache >&2
  exit 1
fi
pdf_default=$(xdg-mime query default application/pdf 2>/dev/null || true)
check "xdg-mime query default application/pdf (not kestrune)" "" "$(echo "$pdf_default" | grep kestrune || true)"
# The installed manual pages name every command and every file.
for word in extract names rename search undo watch kestrune.ini kestrune.csv kestrune_history.txt \
    'XDG_CACHE_HOME/kestrune'; do
  zcat /usr/share/man/man1/kestrune-cli.1.gz | grep -q -- "$word" || { echo "kestrune-cli(1) does not name $word" >&2; exit 1; }
done
for word in kestrune.ini kestrune.csv kestrune_temp.txt kestrune_history.txt 'XDG_CACHE_HOME/kestrune'; do
  zcat /usr/share/man/man1/kestrune.1.gz | grep -q -- "$word" || { echo "kestrune(1) does not name $word" >&2; exit 1; }
done
echo "ok: the manual pages name every command and file"
check "kestrune-cli --version" "kestrune-cli $version" "$(/usr/bin/kestrune-cli --version)"
check "kestrune --version" "kestrune $version" "$(/usr/bin/kestrune --version)"
# A folder of its own: the programs read ./kestrune.ini, and the fixture's
# folder stays untouched. Without KESTRUNE_PDF_WORKER the worker is found at
# its installed place alone (the package's programs know no build tree).
work=$(mktemp -d)
cp packaging/check/scan0001.pdf packaging/check/kestrune.csv "$work"
# Row 6 reads the fixture's text layer as row 5 does; its recognition module
# must sit beside the installed worker.
test -f /usr/libexec/kestrune/kestrune-ocr.so || { echo "no installed kestrune-ocr.so" >&2; exit 1; }
for profile in 0 5 6; do
  check "kestrune-cli names --profile $profile" "$(printf 'scan0001.pdf\tINV_20081210')" \
    "$(cd "$work" && env -u KESTRUNE_PDF_WORKER /usr/bin/kestrune-cli names --profile "$profile" .)"
done
rm -rf "$work"

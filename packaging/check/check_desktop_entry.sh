#!/usr/bin/env bash
# Checks kestrune's desktop entry: it passes desktop-file-validate, claims no
# file type (no MimeType key: kestrune is no PDF viewer and must never become
# the desktop's default for one), and its Exec line hands a file or folder
# dropped on the launcher to kestrune (%f), which opens that folder.
#
#   check_desktop_entry.sh [--require-validator] FILE
# Without --require-validator a machine without desktop-file-validate skips
# that part of the check and says so.
set -euo pipefail
require_validator=false
if [ "${1:-}" = --require-validator ]; then
  require_validator=true
  shift
fi
entry=${1:?usage: check_desktop_entry.sh [--require-validator] FILE}
fail() { echo "$entry: $*" >&2; exit 1; }

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate found the problems above"
elif $require_validator; then
  fail "desktop-file-validate is not installed (desktop-file-utils)"
else
  echo "$entry: desktop-file-validate is not installed; its check is skipped"
fi
if grep -q '^MimeType' "$entry"; then
  fail "claims a file type: $(grep '^MimeType' "$entry")"
fi
exec_line=$(grep '^Exec=' "$entry" || true)
[ "$exec_line" = "Exec=kestrune --desktop %f" ] ||
  fail "Exec line is '$exec_line', not 'Exec=kestrune --desktop %f'"
echo "ok: $entry claims no file type and opens the folder of a file dropped on it"

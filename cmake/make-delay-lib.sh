#!/usr/bin/env bash
# Makes a delay-import library in place of a system import library:
#   make-delay-lib.sh NM AR RANLIB DLLTOOL IMPORT_LIB NAME OUTPUT [--kill-at]
# The functions come from the import library's own thunks; the objects it
# holds besides its imports (helpers and constants such as in6addr_any or
# GDI+'s GUIDs) are carried over unchanged.
set -euo pipefail
nm=$1 ar=$2 ranlib=$3 dlltool=$4 lib=$5 name=$6 out=$7 killat=${8:-}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$nm" -g --defined-only "$lib" | awk -v member_re="^lib${name}s[0-9]+\\.o:$" '
  /:$/ { in_import = ($0 ~ member_re); next }
  in_import && $2 == "T" { print $3 }' >"$work/functions"
if [ ! -s "$work/functions" ]; then
  echo "no functions found in $lib" >&2
  exit 1
fi
{
  echo "LIBRARY ${name}.dll"
  echo "EXPORTS"
  if [ -n "$killat" ]; then sed 's/^_//' "$work/functions"; else cat "$work/functions"; fi
} >"$work/$name.def"
"$dlltool" --dllname "$name.dll" --input-def "$work/$name.def" $killat --output-delaylib "$work/lib$name.a"

"$ar" t "$lib" | grep -vE "^lib${name}(s[0-9]+|h|t)\.o$" >"$work/extras" || true
if [ -s "$work/extras" ]; then
  mkdir "$work/extra"
  (cd "$work/extra" && xargs "$ar" x "$lib" <"$work/extras")
  (cd "$work/extra" && xargs "$ar" q "$work/lib$name.a" <"$work/extras")
fi
"$ranlib" "$work/lib$name.a"
mv "$work/lib$name.a" "$out"

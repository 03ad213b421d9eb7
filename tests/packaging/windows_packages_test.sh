#!/usr/bin/env bash
# The Windows packages that CPack makes: the ZIP holds the programs, the icon and the README; the
# installer is a 64-bit program that, run silently under the test run's Wine, installs them with a
# Start-menu entry, and whose uninstaller takes them away again.
# usage: windows_packages_test.sh BUILD-DIRECTORY   (with WINEPREFIX set, as scripts/with-wine sets it)
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
zip=$(ls "$work"/fensterlot-*-win64.zip) && installer=$(ls "$work"/fensterlot-*-win64.exe) || { ls "$work" >&2; exit 1; }

contents=$(cd "$work" && cmake -E tar tf "$zip")
for file in bin/fensterlot.exe bin/fensterlot-info.exe bin/fensterlot-highlight.exe LIESMICH.txt fensterlot.ico; do
    grep -q "/$file\$" <<<"$contents" || fail "the ZIP lacks $file"
done
grep -qi 'test' <<<"$(grep '/bin/' <<<"$contents")" && fail "the ZIP holds test programs"
grep -q '/share/man/' <<<"$contents" && fail "the ZIP holds manual pages"

file "$installer" | grep -q 'PE32+ executable (GUI) x86-64' || fail "the installer is no 64-bit program: $(file -b "$installer")"

target='C:\Fensterlot-Test'
unix_target="$WINEPREFIX/drive_c/Fensterlot-Test"
wine "$installer" /S "/D=$target" </dev/null >/dev/null 2>&1 || fail "the installer ended with $?"
for file in bin/fensterlot.exe bin/fensterlot-info.exe bin/fensterlot-highlight.exe LIESMICH.txt fensterlot.ico Uninstall.exe; do
    [ -e "$unix_target/$file" ] || fail "the installer did not install $file"
done
cmp -s "$unix_target/LIESMICH.txt" "$(dirname "$0")/../../packaging/windows/LIESMICH.txt" || fail "the README differs"
menu=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Fensterlot/Fensterlot.lnk' | head -1)
[ -n "$menu" ] || fail "no Start-menu entry"
# The entry leads to the installed program.
[ -n "$menu" ] && ! grep -aq 'fensterlot.exe' "$menu" && fail "the Start-menu entry names no fensterlot.exe"

# _?= keeps the uninstaller in place, so that it has finished when wine returns.
wine "$unix_target/Uninstall.exe" /S "_?=$target" </dev/null >/dev/null 2>&1 || fail "the uninstaller ended with $?"
[ -e "$unix_target/bin/fensterlot.exe" ] && fail "the uninstaller left the program"
[ -n "$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Fensterlot/Fensterlot.lnk')" ] && fail "the uninstaller left the Start-menu entry"

[ "$failures" -eq 0 ] && echo "ZIP and installer hold and install the programs, the icon and the README"
exit $((failures > 0))

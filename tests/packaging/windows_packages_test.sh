#!/usr/bin/env bash
# The Windows packages that CPack makes: the ZIP holds the programs, the icon, the README
# LIESMICH.txt (UTF-8 behind a byte-order mark, CR LF line ends) and the licence; the installer is
# a 64-bit program that greets in German with the licence page, as the inspector itself reads it
# off the screen, and that, run silently under the test run's Wine, installs them with Start-menu
# entries for the program and the README, installs again over itself, and whose uninstaller takes
# everything away again.
# usage: windows_packages_test.sh BUILD-DIRECTORY   (with WINEPREFIX set, as scripts/with-wine sets it)
set -uo pipefail
build=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
installer_pid=
cleanup() {
    [ -n "$installer_pid" ] && kill "$installer_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# What a Windows text file of a source holds: the byte-order mark, and CR LF for every LF.
{ printf '\357\273\277'; sed 's/$/\r/' "$top/packaging/windows/LIESMICH.txt"; } >"$work/LIESMICH.expected"

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
zip=$(ls "$work"/fensterlot-*-win64.zip) && installer=$(ls "$work"/fensterlot-*-win64.exe) || { ls "$work" >&2; exit 1; }

contents=$(cd "$work" && cmake -E tar tf "$zip")
for file in bin/fensterlot.exe bin/fensterlot-info.exe bin/fensterlot-highlight.exe LIESMICH.txt LICENSE fensterlot.ico; do
    grep -q "/$file\$" <<<"$contents" || fail "the ZIP lacks $file"
done
grep -qi 'test' <<<"$(grep '/bin/' <<<"$contents")" && fail "the ZIP holds test programs"
grep -q '/share/man/' <<<"$contents" && fail "the ZIP holds manual pages"
mkdir "$work/zip" && (cd "$work/zip" && cmake -E tar xf "$zip")
cmp -s "$work"/zip/*/LIESMICH.txt "$work/LIESMICH.expected" || fail "the ZIP's LIESMICH.txt is not the README with a byte-order mark and CR LF"
cmp -s "$work"/zip/*/LICENSE "$top/LICENSE" || fail "the ZIP's LICENSE is not the licence"

file "$installer" | grep -q 'PE32+ executable (GUI) x86-64' || fail "the installer is no 64-bit program: $(file -b "$installer")"

# The licence page's text: a German word about the MIT licence, then the licence's own words.
{ printf '\357\273\277'; cat "$top/packaging/windows/licence_page_intro.txt" "$top/LICENSE" | sed 's/$/\r/'; } >"$work/page.expected"
cmp -s "$build/packaging/Lizenz.txt" "$work/page.expected" || fail "the licence page's text is not the introduction and the licence"

# The installer started as a user starts it: its first page, as fensterlot-info lists the desktop.
wine "$installer" </dev/null >/dev/null 2>&1 &
installer_pid=$!
intro=$(head -n 1 "$top/packaging/windows/licence_page_intro.txt")
deadline=$((SECONDS + 30))
until windows=$(wine "$build/bin/fensterlot-info.exe" tree 2>/dev/null) && grep -qF "Caption:$intro" <<<"$windows"; do
    [ $SECONDS -ge $deadline ] && { fail "no licence page within 30 s; the desktop holds:"; echo "$windows" >&2; break; }
    sleep 0.5
done
for line in 'Classname:#32770/Caption:Installation von Fensterlot' 'Classname:Static/Caption:Lizenzabkommen/' \
            'Classname:Button/Caption:&Annehmen/' 'Classname:Button/Caption:Abbrechen/' "Classname:RichEdit20W/Caption:$intro"; do
    grep -qF "$line" <<<"$windows" || fail "the installer's first page shows no »$line«"
done
kill "$installer_pid"
wait "$installer_pid" 2>/dev/null
installer_pid=

target='C:\Fensterlot-Test'
unix_target="$WINEPREFIX/drive_c/Fensterlot-Test"
menu_of() { find "$WINEPREFIX/drive_c" -path "*Start Menu/Programs/Fensterlot/$1" | head -1; }
for round in first again; do
    wine "$installer" /S "/D=$target" </dev/null >/dev/null 2>&1 || fail "the installer ($round) ended with $?"
    for file in bin/fensterlot.exe bin/fensterlot-info.exe bin/fensterlot-highlight.exe LIESMICH.txt LICENSE fensterlot.ico Uninstall.exe; do
        [ -e "$unix_target/$file" ] || fail "the installer ($round) did not install $file"
    done
done
cmp -s "$unix_target/LIESMICH.txt" "$work/LIESMICH.expected" || fail "the installed README differs"
# The entries lead to the installed program and to the README.
for entry in Fensterlot.lnk:fensterlot.exe LIESMICH.lnk:LIESMICH.txt; do
    link=$(menu_of "${entry%%:*}")
    if [ -z "$link" ]; then
        fail "no Start-menu entry ${entry%%:*}"
    elif ! grep -aq "${entry#*:}" "$link"; then
        fail "the Start-menu entry ${entry%%:*} names no ${entry#*:}"
    fi
done

# _?= keeps the uninstaller in place, so that it has finished when wine returns.
wine "$unix_target/Uninstall.exe" /S "_?=$target" </dev/null >/dev/null 2>&1 || fail "the uninstaller ended with $?"
for file in bin/fensterlot.exe LIESMICH.txt LICENSE; do
    [ -e "$unix_target/$file" ] && fail "the uninstaller left $file"
done
for entry in Fensterlot.lnk LIESMICH.lnk; do
    [ -n "$(menu_of "$entry")" ] && fail "the uninstaller left the Start-menu entry $entry"
done

[ "$failures" -eq 0 ] && echo "ZIP and installer hold and install the programs, the icon, the README and the licence, in German"
exit $((failures > 0))

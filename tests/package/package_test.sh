#!/usr/bin/env bash
# package_test.sh BUILD VERSION SITE: builds the .deb from BUILD, unpacks it
# with dpkg -x into a scratch root and runs the installed programs from there.
set -euo pipefail
build="$1" version="$2" site="$3"
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/out/paperpull_"$version"_*.deb)
[ -f "${debs[0]}" ] || fail "no paperpull_${version}_*.deb made"
deb="${debs[0]}"

# apt brings what the program needs: Qt with the browser and the SQLite driver, gumbo, libcurl.
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6webenginecore6 libqt6webenginecore6-bin qt6-translations-l10n libqt6sql6-sqlite libqt6widgets6 libqt6multimedia6 libgumbo1 libcurl4; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
for file in usr/bin/paperpull usr/bin/paperpull-extract usr/bin/paperpull-fetch \
    usr/share/paperpull/101.wav usr/share/paperpull/102.wav usr/share/paperpull/103.wav \
    usr/share/applications/paperpull.desktop usr/share/icons/hicolor/scalable/apps/paperpull.svg \
    usr/share/man/man1/paperpull.1.gz usr/share/man/man1/paperpull-extract.1.gz usr/share/man/man1/paperpull-fetch.1.gz \
    usr/share/doc/paperpull/copyright usr/share/doc/paperpull/changelog.Debian.gz; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
[ -x "$root/usr/bin/paperpull" ] && [ -x "$root/usr/bin/paperpull-extract" ] && [ -x "$root/usr/bin/paperpull-fetch" ] || fail "programs not executable"
# Nothing of the build or the tests travels with the package.
extra="$(cd "$root" && find . -type f | grep -Ev '^\./usr/(bin|share/(paperpull|applications|icons|man|doc/paperpull))/' || true)"
[ -z "$extra" ] || fail "unexpected files: $extra"
# (Read whole before grep -q looks: a writer cut short by grep's early exit
# would fail the pipeline under pipefail.)
grep -q '^ result page into a list of articles' <<<"$(dpkg-deb -f "$deb" Description)" || fail "description mangled"
grep -q '^Exec=paperpull$' "$root/usr/share/applications/paperpull.desktop" || fail "desktop file does not start paperpull"
grep -q '^\.TH PAPERPULL-EXTRACT 1' <<<"$(zcat "$root/usr/share/man/man1/paperpull-extract.1.gz")" || fail "man page unreadable"

# The desktop entry as menus read it (one main category, known keys).
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/paperpull.desktop" >"$scratch/validate" 2>&1 \
    && [ ! -s "$scratch/validate" ] || fail "desktop-file-validate: $(cat "$scratch/validate")"
else
  echo "package test: desktop-file-validate is not installed (package desktop-file-utils, tools/setup brings it);" \
    "the desktop entry was not validated"
fi

# Debian's doc folder: the licence in the machine-readable copyright format,
# word for word the repository's LICENSE...
doc="$root/usr/share/doc/paperpull"
copyright="$doc/copyright"
[ "$(head -n 1 "$copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] \
  || fail "copyright is not in the machine-readable format: $(head -n 1 "$copyright")"
grep -qx 'Files: \*' "$copyright" || fail "copyright has no Files: * paragraph"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source_root/LICENSE")" "$copyright" \
  || fail "copyright does not name LICENSE's holders"
[ "$(grep -c '^License: Expat$' "$copyright")" -eq 2 ] || fail "copyright does not name and give the Expat licence"
# The stand-alone License paragraph, its continuation lines read back.
awk 'given { if (/^ \.$/) print ""; else print substr($0, 2) } /^License: Expat$/ { n++; given = (n == 2) }' \
  "$copyright" >"$scratch/licence"
sed -n '/^Copyright (c) /,$p' "$source_root/LICENSE" | tail -n +2 | sed '/./,$!d' >"$scratch/licence.expected"
cmp -s "$scratch/licence" "$scratch/licence.expected" \
  || fail "the licence in copyright differs from LICENSE: $(diff "$scratch/licence.expected" "$scratch/licence")"
# ... and the changelog, gzip -9n (no name, no time stamp, best compression)
# with the package's version on top.
changelog="$doc/changelog.Debian.gz"
gzip_header="$(od -An -tx1 -N10 "$changelog" | tr -d ' \n')"
[ "${gzip_header:0:6}" = 1f8b08 ] || fail "changelog.Debian.gz is not gzip: $gzip_header"
[ $((0x${gzip_header:6:2} & 0x08)) -eq 0 ] || fail "changelog.Debian.gz keeps a file name (gzip without -n)"
[ "${gzip_header:8:8}" = 00000000 ] || fail "changelog.Debian.gz keeps a time stamp (gzip without -n)"
[ "${gzip_header:16:2}" = 02 ] || fail "changelog.Debian.gz is not compressed with -9"
zcat "$changelog" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] \
  || fail "changelog.Debian.gz does not start with version $version"
[ "$(stat -c %a "$copyright") $(stat -c %a "$changelog")" = "644 644" ] || fail "doc files not readable by all"

# Each man page describes every option its program's --help lists; a page
# that leaves options out is caught.
check_man_page="$source_root/tools/check-man-page"
for program in paperpull paperpull-extract paperpull-fetch; do
  "$check_man_page" "$root/usr/bin/$program" "$root/usr/share/man/man1/$program.1.gz" \
    || fail "man page $program.1 misses options"
done
printf '%s\n' '.TH SHORT 1' '.SH OPTIONS' '.TP' '.BI \-\-url " ADDRESS"' 'Where the page was saved from.' \
  '.SH SEE ALSO' '.B \-\-format' >"$scratch/short.1"
if "$check_man_page" "$root/usr/bin/paperpull-extract" "$scratch/short.1" 2>"$scratch/short.err"; then
  fail "check-man-page passed a page without --format"
fi
grep -q 'does not describe --format --only-checked --supporting,' "$scratch/short.err" \
  || fail "check-man-page did not name the missing options: $(cat "$scratch/short.err")"

# The installed programs run, without a display.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/paperpull-extract" --help >"$scratch/help" \
  || fail "paperpull-extract --help failed"
grep -q '^usage: paperpull-extract' "$scratch/help" || fail "paperpull-extract --help printed no usage"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/paperpull" --version)" \
  || fail "paperpull --version failed"
[ "$out" = "Paperpull $version" ] || fail "paperpull --version printed '$out'"
grep -q -- '--home-page URL' <<<"$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/paperpull" --help)" \
  || fail "paperpull --help does not document --home-page"
# And the installed extractor reads a result page of the demo site.
lines="$("$root/usr/bin/paperpull-extract" --url 'http://127.0.0.1:1/action/doSearch?AllField=x' \
  "$site/search/results-1.html")" || fail "paperpull-extract found nothing"
[ "$(grep -c $'\thttp://127.0.0.1:1/doi/pdf/10.1021/jacs.5c0100' <<<"$lines")" -eq 3 ] || fail "paperpull-extract read: $lines"
grep -q $'^next\thttp://127.0.0.1:1/action/doSearch?AllField=catalysis&startPage=1$' <<<"$lines" \
  || fail "no next link in: $lines"
# The installed fetch command answers without a display and refuses nonsense
# with status 2.
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/paperpull-fetch" --version)" \
  || fail "paperpull-fetch --version failed"
[ "$out" = "paperpull-fetch $version" ] || fail "paperpull-fetch --version printed '$out'"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/paperpull-fetch" --threads 9 10.1021/x \
  >/dev/null 2>"$scratch/fetch.err" || status=$?
[ "$status" -eq 2 ] && grep -q -- '--threads' "$scratch/fetch.err" || fail "paperpull-fetch took --threads 9 ($status)"
echo "package test: $(basename "$deb") installs and runs"

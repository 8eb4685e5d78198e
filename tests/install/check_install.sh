#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what an office machine gets: the program
# (it starts), its Italian message catalogue, the desktop entry (valid), the icon, the manual page
# (renders without warnings), the documentation, and not the developer's installation generator.
# Usage: check_install.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1
version=$2
for tool in desktop-file-validate man; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/setup installs it)"; exit 77; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/riapri share/applications/riapri.desktop share/man/man1/riapri.1.gz \
            share/doc/riapri/README.md share/doc/riapri/copyright share/doc/riapri/changelog.gz \
            share/doc/riapri/docs/archive-format.md share/doc/riapri/docs/database-layer.md \
            share/doc/riapri/docs/settings.md share/doc/riapri/docs/legacy-names.md \
            share/doc/riapri/docs/architecture.md share/locale/it/LC_MESSAGES/riapri.mo; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
# Every page the installed README links is installed beside it.
for link in $(grep -o '](docs/[^)]*)' "$prefix/share/doc/riapri/README.md" | sed 's/^](//; s/)$//' | sort -u); do
  [ -f "$prefix/share/doc/riapri/$link" ] || fail "the README links $link, which is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/riapri.png
  if [ ! -f "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif ! file "$icon" | grep -q "PNG image data, $size x $size"; then
    fail "the ${size}x${size} icon is $(file -b "$icon")"
  fi
done
[ ! -e "$prefix/bin/make-installation" ] || fail "the installation generator is installed by default"

desktop-file-validate "$prefix/share/applications/riapri.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=riapri' "$prefix/share/applications/riapri.desktop" || fail "the desktop entry does not start riapri"
grep -qx 'Icon=riapri' "$prefix/share/applications/riapri.desktop" || fail "the desktop entry does not name the icon"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/riapri.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$prefix/share/man/man1/riapri.1.gz" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION MODES SETTINGS FILES "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" <<<"$page" || fail "the manual page has no $section section"
done
for word in --unattended --preview --restore --version RIAPRI_DRIVE_C RIAPRI_SHARE /etc/riapri.conf "riapri $version"; do
  grep -qF -- "$word" <<<"$page" || fail "the manual page does not mention $word"
done
! grep -q '@[A-Z_]*@' <<<"$page" || fail "the manual page holds an unreplaced @VARIABLE@"

out=$("$prefix/bin/riapri" --version) || fail "the installed program does not start"
# The installed program finds its Italian catalogue, wherever the installation is.
said=$(env -u RIAPRI_LOCALE_DIR LC_ALL=C.UTF-8 LANGUAGE=it "$prefix/bin/riapri" --no-such-option 2>&1) || true
grep -qF 'argomento sconosciuto --no-such-option' <<<"$said" || fail "the installed Italian catalogue is not used: $said"
[ "$out" = "riapri $version" ] || fail "riapri --version says '$out'"
# The whole help text first: a reader that stops at the first match would cut the program's output.
help=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/riapri" --help) || fail "riapri --help fails"
grep -q -- --unattended <<<"$help" || fail "riapri --help says nothing of --unattended"

if ((failures)); then exit 1; fi
echo "installed and checked in $prefix"

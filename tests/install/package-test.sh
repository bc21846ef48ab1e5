#!/usr/bin/env bash
# Checks an installed copy from both ends: `cmake --install` into a temporary
# prefix (every file in place, the desktop entry, the metainfo, the manual
# pages and the changelog valid), then `cpack -G DEB`, the package's fields,
# lintian's verdict on it, and the programs run from the unpacked package.
# Usage: package-test.sh BUILD_DIR VERSION BUILT_SCRUBWELL_BATCH WEB_ADDRESS SUPPORT_EMAIL
set -euo pipefail
build=$1
version=$2
built_batch=$3
web_address=$4
support_email=$5
app_id=io.github.scrubwell.Scrubwell

work=$(mktemp -d "${TMPDIR:-/tmp}/scrubwell-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

installed_files=(
  bin/scrubwell
  bin/scrubwell-batch
  share/applications/$app_id.desktop
  share/metainfo/$app_id.metainfo.xml
  share/icons/hicolor/scalable/apps/$app_id.svg
  share/icons/hicolor/48x48/apps/$app_id.png
  share/icons/hicolor/128x128/apps/$app_id.png
  share/icons/hicolor/256x256/apps/$app_id.png
  share/man/man1/scrubwell.1.gz
  share/man/man1/scrubwell-batch.1.gz
  share/doc/scrubwell/changelog.gz
  share/doc/scrubwell/copyright
)

echo "== cmake --install into a temporary prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for file in "${installed_files[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in scrubwell scrubwell-batch; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
done
for size in 48 128 256; do
  file -b "$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png" | grep -q "PNG image data, $size x $size" ||
    fail "the ${size} px icon is not a PNG of that size"
done

echo "== desktop entry and metainfo"
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
grep -qx "<id>$app_id</id>" <(sed 's/^ *//' "$metainfo") || fail "the metainfo's <id> is not $app_id"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the installed icon"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
grep -qF "<url type=\"homepage\">$web_address</url>" "$metainfo" || fail "the metainfo's homepage is not $web_address"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the metainfo states no licence"

echo "== manual pages and changelog"
for program in scrubwell scrubwell-batch; do
  manual=$prefix/share/man/man1/$program.1.gz
  warnings=$(zcat "$manual" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "groff warns about the manual page of $program: $warnings"
  # Every option that --help lists is documented.
  manual_text=$(zcat "$manual" | sed 's/\\-/-/g')
  for option in $("$prefix/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$manual_text" || fail "the manual page of $program does not document $option"
  done
done
zcat "$prefix/share/doc/scrubwell/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's last entry is not of version $version"

echo "== cpack -G DEB"
cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" >"$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/cpack/scrubwell_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single scrubwell_*.deb"
deb=${debs[0]}
echo "$(basename "$deb")"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = scrubwell ] || fail "package name: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), project version $version"
[ "$(field Maintainer)" = "The Scrubwell team <$support_email>" ] || fail "maintainer: $(field Maintainer)"
[ "$(field Homepage)" = "$web_address" ] || fail "homepage: $(field Homepage)"
[ -n "$(field Description)" ] || fail "no description"
depends=$(field Depends)
echo "Depends: $depends"
depends_names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library_package in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do
  grep -qxF "$library_package" <<<"$depends_names" || fail "the dependencies do not name $library_package"
done
dpkg-deb --contents "$deb" >"$work/contents.txt"
for file in "${installed_files[@]}"; do
  grep -qE " \./usr/$file\$" "$work/contents.txt" || fail "not in the package: /usr/$file"
done

echo "== lintian"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
# Root is warned about on standard error; the tags come on standard output.
lintian --fail-on error,warning "$deb" 2> >(grep -v "running with root privileges" >&2) ||
  fail "lintian finds errors or warnings in the package"

echo "== programs from the unpacked package"
root=$work/root
dpkg-deb -x "$deb" "$root"
[ "$("$root/usr/bin/scrubwell-batch" --version)" = "scrubwell-batch $version" ] ||
  fail "the unpacked scrubwell-batch --version does not print its version"

printf '%s\r\n' "; saved by the world server" "" \
  "[WORLDITEM i_torch]" "SERIAL=01" "P=10,10,0,1" "" \
  "[WORLDITEM i_gold]" "P=50,50,0,2" "AMOUNT=5" "" \
  "[WORLDCHAR c_man]" "P=500,500" "NAME=Bob" "" \
  "[WORLDITEM i_rock]" "P=7,7,3,2" "" \
  "[EOF]" >"$work/world.scp"
"$built_batch" --input="$work/world.scp" --output="$work/built.scp" --facet=2 >/dev/null
"$root/usr/bin/scrubwell-batch" --input="$work/world.scp" --output="$work/unpacked.scp" --facet=2 >/dev/null
cmp "$work/built.scp" "$work/unpacked.scp" || fail "the unpacked scrubwell-batch wrote other bytes than the build's"
if grep -q "i_gold\|i_rock" "$work/unpacked.scp"; then fail "the facet 2 objects were not removed"; fi
grep -q "i_torch" "$work/unpacked.scp" || fail "the cleaning removed the torch of facet 1"

# The window's only command line: it quits once its window is shown, with
# status 0 only if the window is visible and has its icon.
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=offscreen \
  timeout 60 "$root/usr/bin/scrubwell" --quit-after-start || fail "the unpacked window did not start and end (status $?)"
# Its options file belongs in the user's configuration folder, which the start
# makes, also for root, who could write into usr/bin.
[ -d "$work/home/.config/scrubwell" ] || fail "the unpacked window did not choose the configuration folder"
for made in "$root"/usr/bin/*; do
  case $(basename "$made") in
    scrubwell | scrubwell-batch) ;;
    *) fail "the window made $made" ;;
  esac
done
echo "The installed files and the package are in order."

#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it as a user gets it:
# unpacked into a temporary root, the installed norvex-calc gives its version
# and computes a sample, norvex gives its version without a display, the menu
# entry and AppStream data validate, the declared dependencies are the shared
# libraries' own and are installed here, and the package holds nothing that
# removing it would leave behind or take from the user (no maintainer
# scripts, no configuration files, nothing outside /usr, no Dens.dat).
# Usage: tests/check_package.sh [BUILD_DIR (build)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

fail() {
  echo "check_package: $*" >&2
  exit 1
}

rm -f "$build"/norvex_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log") || { cat "$build/cpack.log"; exit 1; }
debs=("$build"/norvex_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one norvex_*.deb in $build"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Dependencies: derived by dpkg-shlibdeps (so versioned), Qt's and the C++
# run time among them, no development package, each installed here.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt5core5a libqt5gui5 libqt5widgets5 libqt5svg5; do
  [[ ", $depends" == *", $lib (>= "* ]] || fail "Depends lacks a versioned $lib"
done
! grep -q -- '-dev' <<<"$depends" || fail "Depends names a development package"
IFS=',' read -ra deps <<<"$depends"
for dep in "${deps[@]}"; do
  first=${dep%%|*}
  name=$(awk '{print $1}' <<<"$first")
  version=$(sed -n 's/.*(>= \(.*\)).*/\1/p' <<<"$first")
  installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || fail "$name is not installed here"
  [ -z "$version" ] || dpkg --compare-versions "$installed" ge "$version" ||
    fail "$name $installed is older than the $version the package asks for"
done
[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "Section is not science"

# Removal takes exactly what the archive holds: no scripts, no conffiles.
control=$(mktemp -d)
target=$(mktemp -d)
trap 'rm -rf "$control" "$target"' EXIT
dpkg-deb -e "$deb" "$control"
extra=$(ls "$control" | grep -vx -e control -e md5sums || true)
[ -z "$extra" ] || fail "the package has maintainer files: $extra"
dpkg-deb -x "$deb" "$target"
outside=$(cd "$target" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"
! (cd "$target" && find . -iname 'Dens.dat' -o -iname '*.conf' | grep -q .) || fail "user data in the package"
for f in usr/bin/norvex usr/bin/norvex-calc usr/share/applications/norvex.desktop \
  usr/share/metainfo/org.example.Norvex.metainfo.xml usr/share/icons/hicolor/scalable/apps/norvex.svg \
  usr/share/man/man1/norvex.1.gz usr/share/man/man1/norvex-calc.1.gz; do
  [ -f "$target/$f" ] || fail "missing /$f"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$target/usr/share/icons/hicolor/${size}x${size}/apps/norvex.png" ] || fail "missing the $size pixel icon"
done

# The installed programs, alone (only system libraries) and without a display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$target/usr/bin/norvex-calc" --version)
[ "$version" = "$("$build/norvex-calc" --version)" ] || fail "installed norvex-calc --version: $version"
echo "$version"
window_version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$target/usr/bin/norvex" --version)
[ "$window_version" = "${version/norvex-calc/norvex}" ] || fail "installed norvex --version: $window_version"
sample=(--target Fe2O3 --binder BN --mol-percent 5 --thickness 1 --unit mm --csv)
(cd "$target" && HOME="$target" "$target/usr/bin/norvex-calc" "${sample[@]}") >"$target/installed.csv" ||
  fail "the installed norvex-calc failed on a sample"
(cd "$target" && HOME="$target" "$build/norvex-calc" "${sample[@]}") >"$target/built.csv"
cmp -s "$target/installed.csv" "$target/built.csv" || fail "the installed norvex-calc computes otherwise"
grep -q '^,Fe2O3,BN,' "$target/installed.csv" || fail "no result row for the sample"

desktop-file-validate "$target/usr/share/applications/norvex.desktop"
appstreamcli validate --no-net "$target/usr/share/metainfo/org.example.Norvex.metainfo.xml"
echo "package checked: $(dpkg-deb -c "$deb" | grep -vc '/$') files"

#!/usr/bin/env bash
# What a user gets: `cmake --install` into a scratch prefix, then the Debian
# package from cpack, its contents and an unpacked copy. The installed zev
# reports the project's version in both.
set -uo pipefail
build=${ZEV_BUILD_DIR:?ZEV_BUILD_DIR must name the build directory}
source_dir=${ZEV_SOURCE_DIR:?ZEV_SOURCE_DIR must name the source tree}
version=$(sed -n 's/^project(zev VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || { echo "FAIL: no project version in CMakeLists.txt" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zev-install.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The files both ways must give, relative to the prefix.
expected_files=(bin/zev share/man/man1/zev.1 share/doc/zev/README.md share/doc/zev/zev.cfg)

# --- cmake --install ---
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || fail "cmake --install: $(cat "$scratch/install.log")"
for file in "${expected_files[@]}"; do
  [ -f "$prefix/$file" ] || fail "cmake --install gave no $file"
done
[ -x "$prefix/bin/zev" ] || fail "installed zev is not executable"
installed=$(cd "$prefix" && find . -type f | sort)
[ "$(grep -c . <<<"$installed")" = "${#expected_files[@]}" ] || fail "cmake --install gave other files: $installed"
[ "$("$prefix/bin/zev" --version)" = "zev $version" ] || fail "installed zev --version: $("$prefix/bin/zev" --version)"
grep -q "zev $version" "$prefix/share/man/man1/zev.1" || fail "the manual page does not carry version $version"
cmp -s "$prefix/share/doc/zev/zev.cfg" "$source_dir/examples/zev.cfg" || fail "the example zev.cfg differs"

# --- cpack -G DEB ---
if ! command -v dpkg-deb >/dev/null 2>&1 || ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
  echo "package part skipped: dpkg-deb or dpkg-shlibdeps (dpkg-dev) is not installed"
else
  arch=$(dpkg --print-architecture)
  (cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || fail "cpack: $(cat "$scratch/cpack.log")"
  deb=$scratch/package/zev_${version}_${arch}.deb
  if [ ! -f "$deb" ]; then
    fail "no $(basename "$deb"); cpack made: $(ls "$scratch/package")"
  else
    contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
    for file in "${expected_files[@]}"; do
      grep -qx "./usr/$file" <<<"$contents" || fail "the package lacks /usr/$file"
    done
    [ "$(grep -c . <<<"$contents")" = "${#expected_files[@]}" ] || fail "the package holds other files: $contents"
    depends=$(dpkg-deb -f "$deb" Depends)
    grep -q 'libc6' <<<"$depends" || fail "the package's dependencies lack libc6: '$depends'"
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no description"
    root=$scratch/root
    dpkg -x "$deb" "$root" || fail "dpkg -x failed"
    [ "$("$root/usr/bin/zev" --version)" = "zev $version" ] || fail "packaged zev --version: $("$root/usr/bin/zev" --version)"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "ok"

#!/usr/bin/env bash
# Installs what ZEV needs for a purpose, when the machine lacks it.
#   scripts/deps.sh build   compiler, CMake and Ninja: enough to build and view a log
#   scripts/deps.sh test    build, plus GoogleTest, tmux, a UTF-8 locale, groff
#                           (manual page check), dpkg-dev and file (package check)
#   scripts/deps.sh fuzz    build, plus clang and its libFuzzer runtime
# Several purposes may be given; none means build. Everything is checked
# first and only what is missing is installed, with apt-get (through sudo
# unless run as root). When it cannot install, it says what it would
# install and fails. ZEV_SKIP_DEPS=1 makes it do nothing (for a caller that
# has checked already, such as .ci/run).
set -euo pipefail
[ "${ZEV_SKIP_DEPS:-0}" != 1 ] || exit 0

purposes=("$@")
[ ${#purposes[@]} -gt 0 ] || purposes=(build)

need=()
want() { need+=("$1"); }
have() { command -v "$1" >/dev/null 2>&1; }
have_header() { [ -f "/usr/include/$1" ] || [ -f "/usr/local/include/$1" ]; }

check_build() {
  have cmake || want cmake
  have ninja || want ninja-build
  have g++ || want g++
  have iconv || want libc-bin
}

check_test() {
  check_build
  have_header gtest/gtest.h || want libgtest-dev
  have_header gmock/gmock.h || want libgmock-dev
  have tmux || want tmux
  locale -a 2>/dev/null | grep -qi '^c\.utf-\?8$' || want locales
  have groff || want groff-base
  have dpkg-shlibdeps || want dpkg-dev
  have file || want file
}

# Links a fuzz target with the clang in PATH: checks the compiler and its
# runtime for this machine at once, whatever its architecture.
fuzzer_links() {
  have clang++ || return 1
  local dir status=0
  dir=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$dir/t.cc"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/t.cc" -o "$dir/t" >/dev/null 2>&1 || status=1
  rm -rf "$dir"
  return $status
}

check_fuzz() {
  check_build
  if ! have clang++; then
    want clang
    want libclang-rt-dev
  elif ! fuzzer_links; then
    want libclang-rt-dev
  fi
}

for purpose in "${purposes[@]}"; do
  case $purpose in
    build) check_build ;;
    test) check_test ;;
    fuzz) check_fuzz ;;
    *)
      echo "deps.sh: unknown purpose '$purpose' (build, test or fuzz)" >&2
      exit 2
      ;;
  esac
done

[ ${#need[@]} -gt 0 ] || exit 0
# Each package once, in the order first asked for.
mapfile -t need < <(printf '%s\n' "${need[@]}" | awk '!seen[$0]++')

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif have sudo; then
  sudo=(sudo)
else
  sudo=(none)
fi
if ! have apt-get || [ "${sudo[0]:-}" = none ]; then
  echo "deps.sh: missing for ${purposes[*]}: ${need[*]}" >&2
  echo "deps.sh: install them (on Debian or Ubuntu: apt-get install ${need[*]}) and run again" >&2
  exit 1
fi
echo "installing for ${purposes[*]}: ${need[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null

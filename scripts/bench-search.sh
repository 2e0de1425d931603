#!/usr/bin/env bash
# Times the search on a large realistic log against `grep -c -F` for the
# same Shift-JIS bytes, side by side in one run, and `zev --grep` against
# the plain run (thread=off, standard input not a terminal); prints every
# run, then min / median / max, and the search's peak memory.
#
# Usage: scripts/bench-search.sh [LOG] [RUNS] [WORD]
# LOG defaults to $ZEV_BENCH_DIR/realistic-1G-seed1.log (made when missing;
# ZEV_BENCH_DIR defaults to ${TMPDIR:-/tmp}/zev-bench); WORD (UTF-8, a
# phrase of a few bodies by default) is converted to Shift-JIS for both sides.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=${ZEV_BENCH_DIR:-${TMPDIR:-/tmp}/zev-bench}
log=${1:-$work/realistic-1G-seed1.log}
runs=${2:-5}
word=${3:-}
build=${ZEV_BENCH_BUILD:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEV_BENCH=ON >/dev/null
cmake --build "$build" --target zev zev-loggen entry_search_perftest >/dev/null
if [ ! -f "$log" ]; then
  mkdir -p "$(dirname "$log")"
  echo "generating a 1G realistic log..."
  "$build/tools/zev-loggen" --seed 1 --size 1G -o "$log.part"
  mv "$log.part" "$log"
fi
run=$(mktemp -d "${TMPDIR:-/tmp}/zev-bench-search.XXXXXX")
trap 'rm -rf "$run"' EXIT
mkdir -p "$run/bin" "$run/idx"
cp "$build/app/zev" "$run/bin/zev"
printf 'thread=off\n' >"$run/bin/zev.cfg"

pattern=$(printf '%s' "${word:-研究室の正月}" | iconv -f UTF-8 -t CP932)
echo "log: $log ($(stat -c %s "$log") bytes); pattern: ${word:-研究室の正月}"

median() { sort -n | awk '{ v[NR] = $1 } END { printf "min %.3f  median %.3f  max %.3f", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
# Output goes to a file: GNU grep stops at its first match when it writes
# to /dev/null.
seconds() { /usr/bin/time -f '%e %M' -o "$run/t" "$@" >"$run/out" 2>&1 || true; tail -1 "$run/t"; }

cat "$log" >/dev/null  # the page cache warm for every side
(cd "$run/idx" && "$root/$build/index/entry_search_perftest" "$log" "$pattern" 1 >/dev/null)  # index made once

printf '%-4s %9s %11s %11s %6s %10s %10s %10s\n' run "grep (s)" "pass (s)" "search (s)" ratio "plain (s)" "--grep (s)" "budget (s)"
: >"$run/grep" ; : >"$run/search"; : >"$run/again"; : >"$run/plain"; : >"$run/zgrep"
for i in $(seq "$runs"); do
  read -r g _ < <(seconds env LC_ALL=C grep -c -F -- "$pattern" "$log")
  read -r s a matches entries < <(cd "$run/idx" && "$root/$build/index/entry_search_perftest" "$log" "$pattern" 1 | head -1)
  read -r p pkb < <(cd "$run" && seconds "$run/bin/zev" "$log" </dev/null)
  read -r z zkb < <(cd "$run" && LC_ALL=C seconds "$run/bin/zev" --grep "$pattern" "$log")
  echo "$g" >>"$run/grep"; echo "$s" >>"$run/search"; echo "$a" >>"$run/again"; echo "$p" >>"$run/plain"; echo "$z" >>"$run/zgrep"
  printf '%-4s %9s %11s %11s %5.2fx %10s %10s %10.2f\n' "$i" "$g" "$s" "$a" "$(awk -v a="$s" -v b="$g" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
    "$p" "$z" "$(awk -v p="$p" -v g="$g" 'BEGIN { print p + 1.5 * g }')"
done
echo "matches: $matches of $entries entries"
echo "grep -c -F        $(median <"$run/grep")"
echo "text pass         $(median <"$run/search")   (every entry's raw text scanned)"
echo "whole search      $(median <"$run/again")   (the pass, then every record mapped, as with threads)"
echo "plain run         $(median <"$run/plain")   peak RSS ${pkb} KiB"
echo "zev --grep        $(median <"$run/zgrep")   peak RSS ${zkb} KiB"
(cd "$run/idx" && "$root/$build/index/entry_search_perftest" "$log" "$pattern" 1 | tail -1 |
  awk '{ printf "search memory: peak RSS %d KiB, of which %d KiB before the search\n", $3, $2 }')

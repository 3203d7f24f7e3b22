#!/usr/bin/env bash
# Start-up time of dremlin, from launch to its first window on the screen, against a bare Qt
# window program, side by side under one Xvfb display. Prints the median of each and the
# ratios. Not a test: the numbers depend on the machine.
# Usage: bench/startup/run.sh [rounds]   (default 100, after 5 warm-up rounds)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-100}

if [ -z "${DREMLIN_BENCH_DISPLAY:-}" ]; then
  "$top/scripts/install-deps.sh"
  build="$top/build-bench"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDREMLIN_BENCH=ON >/dev/null
  ninja -C "$build" -j"$(nproc)" dremlin dremlin_bare >/dev/null
  demo=$(mktemp -d)
  trap 'rm -rf "$demo"' EXIT
  "$top/scripts/make-demo-install.sh" "$demo"
  DREMLIN_BENCH_DISPLAY=1 BUILD="$build" WINDIR="$demo/Windows" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$runs"
  exit
fi

export DREMLIN_EXIT_WHEN_SHOWN=1
unset QT_QPA_PLATFORM
commands=("$BUILD/bench/dremlin_bare" "$BUILD/src/dremlin" "$BUILD/src/dremlin VAbout")

# Microseconds from launch to exit. The command is split at blanks: "dremlin VAbout".
elapsed() {
  local start end
  start=$(date +%s%N)
  $1 >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# One line a round: the three times, taken one after the other so that a slow moment of
# the machine falls on all three alike.
rounds=$(mktemp)
trap 'rm -f "$rounds"' EXIT
for ((i = -5; i < runs; i++)); do
  line=""
  for k in 0 1 2; do line+="$(elapsed "${commands[$k]}") "; done
  [ "$i" -ge 0 ] && echo "$line" >>"$rounds"
done

# Median of each program, and the median over the rounds of dremlin's time over the bare
# program's time in the same round.
awk -v runs="$runs" '
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j > 0 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { bare[NR] = $1; menu[NR] = $2; about[NR] = $3; rmenu[NR] = $2 / $1; rabout[NR] = $3 / $1 }
  END {
    printf "%-22s %7.1f ms\n", "bare Qt window", median(bare, NR) / 1000
    printf "%-22s %7.1f ms   ratio %.3f\n", "dremlin (menu)", median(menu, NR) / 1000, median(rmenu, NR)
    printf "%-22s %7.1f ms   ratio %.3f\n", "dremlin (VAbout)", median(about, NR) / 1000, median(rabout, NR)
    printf "(%d rounds, medians; ratio: median over the rounds; target at most 1.15)\n", runs
  }' "$rounds"

#!/usr/bin/env bash
# Start-up time of dremlin, from launch to its first window on the screen, against a bare Qt
# window program, side by side under one Xvfb display: the menu, the About box and the
# reinforcement page, the page once with the demo's var.ini and once with a var.ini of
# 200,000 lines. Prints the median of each and the ratios. Not a test: the numbers depend on
# the machine.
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
  big=$(mktemp -d)
  trap 'rm -rf "$demo" "$big"' EXIT
  "$top/scripts/make-demo-install.sh" "$demo"
  "$top/scripts/make-demo-install.sh" "$big"
  # 200,000 lines of other sections, the page's own sections last: the whole file is scanned.
  user_folder=$(find "$big/Variables" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  awk 'BEGIN {
    for (n = 0; n < 200000; n++)
      if (n % 50 == 0) printf "[Autre%d]\r\n", n / 50; else printf "cle%d=valeur %d\r\n", n % 50, n
    printf "[Var_gene]\r\nx_lang=FRA\r\n[Var_arm]\r\nlaye=Sup\r\nepai_dalle=25\r\n"
  }' >"$user_folder/var.ini"
  DREMLIN_BENCH_DISPLAY=1 BUILD="$build" WINDIR="$demo/Windows" BIG_WINDIR="$big/Windows" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$runs"
  exit
fi

export DREMLIN_EXIT_WHEN_SHOWN=1
unset QT_QPA_PLATFORM
commands=("$BUILD/bench/dremlin_bare" "$BUILD/src/dremlin" "$BUILD/src/dremlin VAbout" "$BUILD/src/dremlin VArm"
  "env WINDIR=$BIG_WINDIR $BUILD/src/dremlin VArm")

# Microseconds from launch to exit. The command is split at blanks: "dremlin VAbout".
elapsed() {
  local start end
  start=$(date +%s%N)
  $1 >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# One line a round: the times, taken one after the other so that a slow moment of the
# machine falls on all alike.
rounds=$(mktemp)
trap 'rm -f "$rounds"' EXIT
for ((i = -5; i < runs; i++)); do
  line=""
  for k in "${!commands[@]}"; do line+="$(elapsed "${commands[$k]}") "; done
  [ "$i" -ge 0 ] && echo "$line" >>"$rounds"
done

# Median of each program, and the median over the rounds of dremlin's time over the bare
# program's time in the same round.
awk -v runs="$runs" '
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j > 0 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { bare[NR] = $1; menu[NR] = $2; about[NR] = $3; arm[NR] = $4; big[NR] = $5
    rmenu[NR] = $2 / $1; rabout[NR] = $3 / $1; rarm[NR] = $4 / $1; rbig[NR] = $5 / $1 }
  END {
    printf "%-36s %7.1f ms\n", "bare Qt window", median(bare, NR) / 1000
    printf "%-36s %7.1f ms   ratio %.3f\n", "dremlin (menu)", median(menu, NR) / 1000, median(rmenu, NR)
    printf "%-36s %7.1f ms   ratio %.3f\n", "dremlin (VAbout)", median(about, NR) / 1000, median(rabout, NR)
    printf "%-36s %7.1f ms   ratio %.3f\n", "dremlin (VArm)", median(arm, NR) / 1000, median(rarm, NR)
    printf "%-36s %7.1f ms   ratio %.3f\n", "dremlin (VArm, 200,000-line var.ini)", median(big, NR) / 1000, median(rbig, NR)
    printf "(%d rounds, medians; ratio: median over the rounds; targets: menu and About box at most\n", runs
    printf " 1.15, the reinforcement page with the 200,000-line var.ini at most 1.5)\n"
  }' "$rounds"

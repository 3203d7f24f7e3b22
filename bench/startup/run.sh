#!/usr/bin/env bash
# What a user of dremlin waits for, timed from outside in fresh processes under one Xvfb
# display, side by side with a bare Qt window program, in interleaved rounds:
#  1. start-up, launch to first window on the screen, on the demo installation: the menu, the
#     About box and the seven pages; time within 1.10 times the bare window's, peak memory
#     (maximum resident set) within 1.10 times the bare window's;
#  2. the seven pages with a var.ini of 200,000 lines (about 4 MB): within 1.20 times;
#  3. a save into that var.ini, as OK -> end minus "Annuler" -> end of the same page, against
#     what the disk itself needs to replace the same two files durably with the same bytes
#     (dremlin_floor: both written to temporary files and synced, renamed, the folder synced;
#     timed as its "replace" run minus its "read" run): within 1.25 times. Each of these runs
#     gets a fresh copy of the file, synced and dropped from the page cache, in a folder of the
#     build folder (on disk when the build folder is);
#  4. the README's run command, scripts/run-demo.sh, launch to first window when nothing changed
#     since the last build: within one second.
# The demo's var.ini is the one its pages write when each is saved once; the big one has
# other sections first and those page sections last, so that finding them takes the whole file.
# Prints the median of each figure beside its target, marked pass or FAIL. Not a test: the
# figures depend on the machine and its load.
# Usage: bench/startup/run.sh [rounds [parts]]   (default 61 rounds, after 3 warm-up rounds; 11
#   for a quick look; parts: the figures to take, "1234" unless given, "3" for the save alone)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-61}
parts=${2:-1234}
warmup=3
lines=200000

if [ -z "${DREMLIN_BENCH_DISPLAY:-}" ]; then
  "$top/scripts/install-deps.sh"
  build="$top/build-bench"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDREMLIN_BENCH=ON >/dev/null
  fi
  ninja -C "$build" -j"$(nproc)" dremlin dremlin_bare dremlin_launch dremlin_floor >/dev/null
  DREMLIN_BENCH_DISPLAY=1 BUILD="$build" exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$runs" "$parts"
fi

unset QT_QPA_PLATFORM DREMLIN_EXIT_WHEN_SHOWN
launch="$BUILD/bench/dremlin_launch"
dremlin="$BUILD/src/dremlin"
bare="$BUILD/bench/dremlin_bare"
floor="$BUILD/bench/dremlin_floor"
pages=(VArm VGene VMetal VRipa VPrefa VTreil VTosk)
work="$BUILD/bench-run"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# One run: "microseconds peak-kilobytes", or the script stops when the program failed.
measure() {
  local micros kilobytes status
  read -r micros kilobytes status < <("$launch" "$@")
  if [ "$status" != 0 ]; then
    echo "failed (status $status, DREMLIN_EXIT_WHEN_SHOWN=$DREMLIN_EXIT_WHEN_SHOWN, WINDIR=$WINDIR): $*" >&2
    exit 1
  fi
  echo "$micros $kilobytes"
}

user_folder() { find "$1/Variables" -mindepth 1 -maxdepth 1 -type d | head -n 1; }

# The demo installation, with the var.ini its seven pages write when each is saved once.
"$top/scripts/make-demo-install.sh" "$work/demo"
demo_user=$(user_folder "$work/demo")
for page in "${pages[@]}"; do
  DREMLIN_EXIT_WHEN_SHOWN=click:cmdOK WINDIR="$work/demo/Windows" measure "$dremlin" "$page" >/dev/null
done

# The same sections after other sections, 200,000 lines in all.
own=$(wc -l <"$demo_user/var.ini")
awk -v n="$((lines - own))" 'BEGIN {
  for (i = 0; i < n; i++)
    if (i % 50 == 0) printf "[Autre%d]\r\n", i / 50; else printf "cle%d=valeur %06d\r\n", i % 50, i
}' >"$work/var.ini"
cat "$demo_user/var.ini" >>"$work/var.ini"
for install in big save; do
  "$top/scripts/make-demo-install.sh" "$work/$install"
  cp "$demo_user"/* "$(user_folder "$work/$install")/"
done
cp "$work/var.ini" "$(user_folder "$work/big")/var.ini"
save_ini="$(user_folder "$work/save")/var.ini"

# A fresh var.ini for each save run: a new copy, dated in the past as a user's file is,
# synced and dropped from the page cache, so that the program reads it from the disk.
fresh_var_ini() {
  cp "$work/var.ini" "$save_ini"
  touch -d '2001-01-01 00:00' "$save_ini"
  dd of="$save_ini" oflag=nocache conv=notrunc,fdatasync count=0 status=none
}

# One line per run: round, case, microseconds, peak kilobytes. Each start-up case runs right
# after a run of the bare window, and its ratios are taken to that run, so that a slow moment
# of the machine falls on both alike. The saves come after every start-up round: the disk's
# own work after a save (its journal, freeing the old file) would fall on whatever ran next.
data="$work/rounds"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
record() {
  local case=$1 m
  shift
  m=$("$@")
  if [ "$round" -ge 0 ]; then echo "$round $case $m" >>"$data"; fi
}
beside_bare() {
  local case=$1
  shift
  record "bare~$case" measure "$bare"
  record "$case" measure "$@"
}
part() { [[ $parts == *$1* ]]; }
: >"$data"
export DREMLIN_EXIT_WHEN_SHOWN=1
for ((round = -warmup; round < runs; round++)); do
  part 1 || part 2 || break
  if part 1; then
    export WINDIR="$work/demo/Windows"
    beside_bare menu "$dremlin"
    beside_bare VAbout "$dremlin" VAbout
    for page in "${pages[@]}"; do beside_bare "$page" "$dremlin" "$page"; done
  fi
  if part 2; then
    export WINDIR="$work/big/Windows"
    for page in "${pages[@]}"; do beside_bare "big:$page" "$dremlin" "$page"; done
  fi
done
export WINDIR="$work/save/Windows"
save_folder=$(dirname "$save_ini")
# What each page's save writes, for the floor to write the same bytes: the var.ini and the
# LSP file (the newest other file of the folder) of one save.
saved_files() {
  local page=$1 lsp
  fresh_var_ini
  DREMLIN_EXIT_WHEN_SHOWN=click:cmdOK measure "$dremlin" "$page" >/dev/null
  lsp=$(cd "$save_folder" && ls -t | grep -vx 'var.ini' | head -n 1)
  mkdir -p "$work/floor/$page"
  cp "$save_ini" "$save_folder/$lsp" "$work/floor/$page/"
  echo "$lsp"
}
declare -A lsp_of
if part 3; then
  for page in "${pages[@]}"; do lsp_of[$page]=$(saved_files "$page"); done
fi
for ((round = -warmup; round < runs; round++)); do
  part 3 || break
  for page in "${pages[@]}"; do
    # Which of the two goes first changes from round to round.
    buttons=(CmdCancel cmdOK)
    modes=(read replace)
    [ $((round % 2)) -eq 0 ] || { buttons=(cmdOK CmdCancel); modes=(replace read); }
    for button in "${buttons[@]}"; do
      fresh_var_ini
      DREMLIN_EXIT_WHEN_SHOWN="click:$button" record "$button:$page" measure "$dremlin" "$page"
      if [ "$button" = cmdOK ] && [ "$(date -r "$save_ini" +%Y)" = 2001 ]; then
        echo "OK on $page did not write var.ini" >&2
        exit 1
      fi
    done
    lsp=${lsp_of[$page]}
    for mode in "${modes[@]}"; do
      fresh_var_ini
      record "floor-$mode:$page" measure "$floor" "$mode" "$save_folder" \
        var.ini "$work/floor/$page/var.ini" "$lsp" "$work/floor/$page/$lsp"
    done
  done
done

# The run command as the README gives it: built once untimed, then timed with nothing changed.
if part 4; then
  DREMLIN_EXIT_WHEN_SHOWN=1 "$top/scripts/run-demo.sh" VArm >/dev/null 2>&1
  for ((round = 0; round < runs; round++)); do
    DREMLIN_EXIT_WHEN_SHOWN=1 record run-demo measure "$top/scripts/run-demo.sh" VArm
  done
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

awk -v runs="$runs" -v pages="${pages[*]}" -v fs="${work#"$top"/}, file system $(stat -f -c %T "$work")" \
  -v size="$(stat -c %s "$work/var.ini")" -v lines="$(wc -l <"$work/var.ini")" \
  -v load="$load_before -> $load_after" -v parts="$parts" '
  function median(a, n,   b, i, j, t) {
    for (i = 1; i <= n; i++) b[i] = a[i]
    for (i = 2; i <= n; i++) { t = b[i]; for (j = i - 1; j > 0 && b[j] > t; j--) b[j + 1] = b[j]; b[j + 1] = t }
    return (n % 2) ? b[(n + 1) / 2] : (b[n / 2] + b[n / 2 + 1]) / 2
  }
  # The median of a case over the rounds: of its time, of its time over the time of the bare
  # window run just before it, of its peak memory over that run peak.
  function summarise(c,   r, t, q, m, b) {
    b = ("bare~" c, 0) in time ? "bare~" c : "bare~menu"
    for (r = 0; r < runs; r++) {
      t[r + 1] = time[c, r]
      q[r + 1] = (b, r) in time ? time[c, r] / time[b, r] : 0
      m[r + 1] = (b, r) in peak ? peak[c, r] / peak[b, r] : 0
    }
    T = median(t, runs) / 1000; Q = median(q, runs); M = median(m, runs)
    for (r = 0; r < runs; r++) t[r + 1] = peak[c, r]
    P = median(t, runs) / 1024
  }
  function mark(ok) { checked++; if (ok) { passed++; return "pass" } return "FAIL" }
  { time[$2, $1] = $3; peak[$2, $1] = $4 }
  END {
    n = split(pages, page, " ")
    if (index(parts, "1")) {
    summarise("bare~menu")
    printf "1. Start-up, launch to first window, demo installation\n"
    printf "%-22s %9s %7s %9s %5s   %9s %7s %9s %5s\n", "window", "time", "ratio", "target", "", "peak mem", "ratio", "target", ""
    printf "%-22s %6.1f ms %7s %9s %5s   %6.1f MB\n", "bare Qt window", T, "", "", "", P
    windows = "menu VAbout " pages
    k = split(windows, window, " ")
    for (i = 1; i <= k; i++) {
      summarise(window[i])
      printf "%-22s %6.1f ms %7.3f %9s %5s   %6.1f MB %7.3f %9s %5s\n", window[i], T, Q, "<= 1.10", mark(Q <= 1.10), P, M, "<= 1.10", mark(M <= 1.10)
    }
    printf "\n"
    }
    if (index(parts, "2")) {
    printf "2. Start-up, the pages with a var.ini of %d lines (%.1f MB), warm in the page cache\n", lines, size / 1048576
    for (i = 1; i <= n; i++) {
      summarise("big:" page[i])
      printf "%-22s %6.1f ms %7.3f %9s %5s   %6.1f MB %7.3f\n", page[i], T, Q, "<= 1.20", mark(Q <= 1.20), P, M
    }
    printf "\n"
    }
    if (index(parts, "3")) {
    printf "3. Save into a var.ini of %d lines (%.1f MB; fresh copy each run, synced, out of the\n", lines, size / 1048576
    printf "   page cache; %s)\n", fs
    printf "   save = OK -> end minus Annuler -> end, median of the differences within a round;\n"
    printf "   floor = what the disk needs to replace the same two files durably with the same\n"
    printf "   bytes (dremlin_floor replace minus read), median of the differences within a round\n"
    printf "   over every page (their files differ by a few kilobytes of LSP); ratio = save / floor\n"
    k = 0
    for (i = 1; i <= n; i++)
      for (r = 0; r < runs; r++) f[++k] = time["floor-replace:" page[i], r] - time["floor-read:" page[i], r]
    fl = median(f, k) / 1000
    printf "%-10s %9s %12s %9s %9s %7s %9s %5s\n", "page", "OK", "Annuler", "save", "floor", "ratio", "target", ""
    for (i = 1; i <= n; i++) {
      for (r = 0; r < runs; r++) d[r + 1] = time["cmdOK:" page[i], r] - time["CmdCancel:" page[i], r]
      summarise("cmdOK:" page[i]); ok = T
      summarise("CmdCancel:" page[i]); cancel = T
      save = median(d, runs) / 1000
      ratio = fl > 0 ? save / fl : 0
      printf "%-10s %6.1f ms %9.1f ms %+6.1f ms %6.1f ms %7.3f %9s %5s\n", page[i], ok, cancel, save, fl, ratio, "<= 1.25", mark(fl > 0 && ratio <= 1.25)
    }
    printf "\n"
    }
    if (index(parts, "4")) {
    summarise("run-demo")
    printf "4. The run command, scripts/run-demo.sh VArm, nothing changed since the last build\n"
    printf "%-22s %6.1f ms %7s %9s %5s\n", "launch to window", T, "", "<= 1000 ms", mark(T <= 1000)
    printf "\n"
    }
    printf "%d of %d targets met. %d rounds (after warm-up), medians; ratios are medians over the rounds\n", passed, checked, runs
    printf "of the figure over the figure of the bare window run just before it. Load average: %s.\n", load
  }' "$data"

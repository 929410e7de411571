#!/usr/bin/env bash
# Builds the programs optimised (the program a user runs is build/qvsn), then
# every test with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# them all there. Then the tests that run on several threads (forward
# routines side by side, the diagnostic log) once more, optimised, with
# ThreadSanitizer. The optimised build does not build the tests as well:
# they cost two thirds of its time, a run under the sanitizers fails wherever
# a plain run would (and where it would not), and both sanitizer builds
# compile the computation optimised (tests/CMakeLists.txt says which cases
# each leaves to the other: QV_OPTIMISED_ONLY, QV_ONE_PATH). Run them in
# build/ with: cmake --build build && ctest --test-dir build
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# One line per phase: its wall time and the processor time, user and system,
# of the processes it waited for (the shell's children, from /proc: the
# convergence table's counts in the phase in which it ends).
tick=$(getconf CLK_TCK)
last_wall=$SECONDS last_user=0 last_sys=0
phase() {
  local st user sys
  read -r -a st </proc/$$/stat
  user=$((st[15] / tick)) sys=$((st[16] / tick))
  echo "== $1: wall $((SECONDS - last_wall)) s, user $((user - last_user)) s, system $((sys - last_sys)) s (at $SECONDS s)"
  last_wall=$SECONDS last_user=$user last_sys=$sys
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_WERROR=ON >/dev/null
# Every case of the convergence table, held to its rules and its known
# failures (bench/convergence_table.cpp says how); the whole table in
# build/convergence_table.txt. Then the drawn set of seed 1, 100 earths an
# arrangement, held to its rate of breaks per route and kind
# (build/convergence_drawn.txt). The table links only the computation, so it
# is built first, runs beside everything after it, the rest of the optimised
# build included, and is waited for at the end: on two processors it fills
# the time that links, configure steps and the tests' last shards leave idle.
cmake --build build -j "$jobs" --target convergence_table
(build/bench/convergence_table --check --jobs "$jobs" >build/convergence_table.txt 2>build/convergence_table.err &&
  build/bench/convergence_table --drawn 1:100 --data tests/data/convergence/drawn-1-100 --check --jobs "$jobs" \
    >build/convergence_drawn.txt 2>build/convergence_drawn.err) &
table=$!
trap 'kill "$table" 2>/dev/null || true' EXIT

cmake --build build -j "$jobs" --target qv_programs
phase "optimised build"

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF -DQV_WERROR=ON >/dev/null
cmake --build build-san -j "$jobs"
phase "sanitizer build"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-san -j "$jobs" --output-on-failure --timeout 600
phase "sanitizer tests"

# Only the programs of the tests that run on several threads are built
# (target qv_tsan_tests; QV_TSAN registers only their tests). The sanitizer
# of GCC 12 cannot lay out its shadow memory where the kernel randomises
# addresses with more bits than it knows ("FATAL: ThreadSanitizer: unexpected
# memory mapping"), so the tests run without that randomisation wherever the
# machine lets us turn it off.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TSAN=ON -DQV_BUILD_BENCH=OFF -DQV_WERROR=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target qv_tsan_tests
phase "thread sanitizer build"
fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed=(setarch "$(uname -m)" -R); fi
"${fixed[@]}" ctest --test-dir build-tsan -j "$jobs" --output-on-failure --timeout 900
phase "thread sanitizer tests"

if ! wait "$table"; then
  sed -n '/^Check against/,/^The check fails/p' build/convergence_table.txt | grep -v '^@'
  grep -v QStandardPaths build/convergence_table.err | tail -n 5
  if [ -f build/convergence_drawn.txt ]; then
    sed -n '/^Check of the drawn/,/^The check fails/p' build/convergence_drawn.txt | grep -v '^@'
  fi
  exit 1
fi
trap - EXIT
phase "convergence table, waited for"

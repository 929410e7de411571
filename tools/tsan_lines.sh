#!/usr/bin/env bash
# Shows each line of tools/tsan.supp still needed: the app's Calculate and
# Cancel tests, for which the lines are there (the Cancel tests alone need
# the GLib line), run under ThreadSanitizer once without each line in turn,
# and must then report a race (the first report ends the run).
# A line without which they run clean is no longer needed and fails the
# script. The tsan build's test tsan_suppressions_each_qt_line_needed shows
# the same in seconds for the lines of Qt's core and GUI libraries; the
# GLib line shows only here. Builds build-tsan/ (tools/test.sh's
# ThreadSanitizer build) as far as test_app needs.
#
#   tools/tsan_lines.sh [GTEST_FILTER]        default: Calc.*:Cancel.*
set -euo pipefail
cd "$(dirname "$0")/.."
filter=${1:-Calc.*:Cancel.*}
jobs=${JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TSAN=ON -DQV_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target test_app
fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed=(setarch "$(uname -m)" -R); fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t lines < <(grep -v '^#' tools/tsan.supp | grep .)
unneeded=0
for line in "${lines[@]}"; do
  grep -vxF -- "$line" tools/tsan.supp > "$work/supp"
  if "${fixed[@]}" env TSAN_OPTIONS="suppressions=$work/supp:halt_on_error=1" \
       build-tsan/tests/test_app --gtest_filter="$filter" > "$work/out" 2>&1; then
    echo "not needed: $line (the tests run clean without it)"
    unneeded=1
  elif grep -q "WARNING: ThreadSanitizer" "$work/out"; then
    echo "needed: $line"
    grep -m1 -A8 "WARNING: ThreadSanitizer" "$work/out" | sed 's/^/    /'
  else
    echo "the tests failed without $line, but not with a report of the sanitizer:"
    tail -20 "$work/out"
    exit 1
  fi
done
exit $unneeded

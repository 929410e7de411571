#!/usr/bin/env bash
# Builds the readers' fuzz targets with clang, libFuzzer and the address and
# undefined-behaviour sanitizers (every library instrumented), then runs each
# target named (all when none is) for SECONDS seconds, one after another.
# New inputs go to build-fuzz/corpus/<target> (the committed seeds under
# tests/fuzz/corpus stay as they are); a crash, a leak, a hang (an input
# that takes over 20 s) or an input that needs more than 2 GB is written to
# build-fuzz/findings/ and ends that target's run.
#
#   tools/fuzz.sh [-t SECONDS] [TARGET...]     e.g. tools/fuzz.sh -t 600 edi usf
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=300
if [ "${1:-}" = "-t" ]; then
  seconds=$2
  shift 2
fi
tools/install-deps.sh
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz.sh needs clang and libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
  exit 2
fi
export QT_QPA_PLATFORM=offscreen
# Leaks are looked for, but not those of the font libraries under Qt.
export LSAN_OPTIONS="suppressions=$(pwd)/tests/fuzz/lsan.supp"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON \
  -DQV_FUZZ=ON -DQV_FUZZ_LIBRARIES=ON -DQV_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target qv_fuzz -j "$(nproc)"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in tests/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi
# Absolute paths: the targets work in a folder of their own.
out="$(pwd)/build-fuzz"
seeds="$(pwd)/tests/fuzz/corpus"
mkdir -p "$out/findings"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  echo "== $t for ${seconds} s"
  if ! "$out/tests/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$out/findings/$t-" "$out/corpus/$t" "$seeds/$t"; then
    echo "== $t: finding in build-fuzz/findings/"
    status=1
  fi
done
exit $status

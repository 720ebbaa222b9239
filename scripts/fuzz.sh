#!/usr/bin/env bash
# Fuzzes one parser of the core with clang's libFuzzer for a given time.
#
#   scripts/fuzz.sh HARNESS [SECONDS] [libFuzzer options...]
#
# HARNESS is one of: container index texture model obj_import picture_files
# sound settings (tests/fuzz/fuzz_HARNESS.cpp). SECONDS defaults to 60.
# Builds build-fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (clang and its fuzzer runtime are installed here on demand; the normal build
# and CI need GCC only), writes the seed corpus and reproducers, and fuzzes with
# a working corpus in build-fuzz/corpus/HARNESS. A crash or a failed check
# leaves its input in build-fuzz/artifacts/HARNESS/; replay it with
#   build-fuzz/tests/fuzz/fuzz_HARNESS FILE
# and, once it is understood, add it to tests/fuzz/make_seeds.cpp as a repro-*
# input so that the normal test build keeps replaying it.
set -euo pipefail
cd "$(dirname "$0")/.."

harnesses=(container index texture model obj_import picture_files sound settings)
name=${1:-}
seconds=${2:-60}
if [[ -z "$name" || ! " ${harnesses[*]} " =~ " $name " ]]; then
  echo "usage: scripts/fuzz.sh HARNESS [SECONDS] [libFuzzer options...]" >&2
  echo "harnesses: ${harnesses[*]}" >&2
  exit 2
fi
if [[ ! "$seconds" =~ ^[0-9]+$ ]]; then
  echo "SECONDS must be decimal digits: $seconds" >&2
  exit 2
fi
shift $(( $# >= 2 ? 2 : 1 ))

# clang, its sanitizer and fuzzer runtimes, and its OpenMP (the block encoder's libsquish uses it).
scripts/install-deps.sh clang libclang-rt-dev libomp-dev

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTREL_FUZZ=ON -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF
cmake --build build-fuzz --target "fuzz_$name" vantrel_fuzz_seeds -j2

seeds=build-fuzz/seeds
corpus=build-fuzz/corpus/$name
artifacts=build-fuzz/artifacts/$name
build-fuzz/tests/fuzz/vantrel_fuzz_seeds "$seeds"
mkdir -p "$corpus" "$artifacts"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# -rss_limit_mb and -malloc_limit_mb catch inputs that make memory explode.
exec "build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -timeout=20 -artifact_prefix="$artifacts/" "$@" "$corpus" "$seeds/$name"

#!/usr/bin/env bash
# Builds the fuzzers with clang in their own build folder and runs each for a bounded time:
# the reply fuzzer, the formula-file fuzzer, then the formula-source fuzzer.
# Usage: tools/fuzz.sh [build folder]   (default: build/fuzz)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build/fuzz}"

CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DQV_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "${QV_BUILD_JOBS:-4}" --target fuzz_reply fuzz_seeds fuzz_formula_file make_formula_seeds \
  fuzz_formula_source

seeds="$build/seeds"
corpus="$build/corpus"
mkdir -p "$seeds" "$corpus"
"$build/tests/fuzz/fuzz_seeds" "$seeds"

"$build/tests/fuzz/fuzz_reply" "$corpus" "$seeds" \
  -max_total_time=30 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$build/"

formula_seeds="$build/formula_seeds"
formula_corpus="$build/formula_corpus"
mkdir -p "$formula_seeds" "$formula_corpus"
"$build/tests/fuzz/make_formula_seeds" "$formula_seeds"

"$build/tests/fuzz/fuzz_formula_file" "$formula_corpus" "$formula_seeds" \
  -max_total_time=20 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$build/formula-"

# Formula sources: seeded with a few indicators, selectors and trading systems (the first byte
# of an input chooses the formula's kind).
source_seeds="$build/source_seeds"
source_corpus="$build/source_corpus"
mkdir -p "$source_seeds" "$source_corpus"
printf '\0DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;' >"$source_seeds/macd"
printf '\0RSV:=(C-LLV(L,N))/(HHV(H,N)-LLV(L,N))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;' >"$source_seeds/kdj"
printf '\0VARIABLE:A[3]:=0;FOR I:=1 TO 3 DO A[I]:=I*N;X:A[2]+REF(C,1),LINETHICK2;' >"$source_seeds/loop"
printf '\1X:CROSS(MA(C,5),MA(C,10)) AND V>REF(V,1);' >"$source_seeds/selector"
printf '\2ENTERLONG:CROSS(C,MA(C,N));EXITLONG:CROSS(MA(C,N),C);' >"$source_seeds/trader"
printf "\\0X:IF(C>O,'UP','DOWN');Y:STRLEN('abc')+DRAWTEXT(C>O,H,'x');" >"$source_seeds/text"

"$build/tests/fuzz/fuzz_formula_source" "$source_corpus" "$source_seeds" \
  -max_total_time=20 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$build/source-"

#!/usr/bin/env bash
# Builds the fuzzers with clang in their own build folder and runs each for a bounded time:
# gateway replies (decoding), replies through the converters into records and the cache,
# JSON texts through the bounds check and Boost.PropertyTree, formula files and packed code,
# and formula source text through the compiler and the interpreter.
# Usage: tools/fuzz.sh [build folder]   (default: build/fuzz)
# QV_FUZZ_SECONDS=N runs every target N seconds instead of its default.
# QV_STEP=build|run|all (tools/sanitizer_step.sh); QV_JOBS compilers. The targets run one at a time.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build/fuzz}"
source "$repo/tools/sanitizer_step.sh"

targets=(fuzz_reply fuzz_seeds fuzz_convert make_convert_seeds fuzz_json fuzz_formula_file
  make_formula_seeds fuzz_formula_source)
if [ "$qv_step" != run ]; then
  CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DQV_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --parallel "$qv_jobs" --target "${targets[@]}"
fi
[ "$qv_step" = build ] && exit 0
qv_require_built "$build" "${targets[@]}"

# Runs one target: NAME SECONDS CORPUS SEEDS
run() {
  local name="$1" seconds="${QV_FUZZ_SECONDS:-$2}" corpus="$3" seeds="$4"
  mkdir -p "$corpus"
  "$build/tests/fuzz/$name" "$corpus" "$seeds" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/$name-"
}

seeds="$build/seeds"
mkdir -p "$seeds"
"$build/tests/fuzz/fuzz_seeds" "$seeds"
run fuzz_reply 30 "$build/corpus" "$seeds"

convert_seeds="$build/convert_seeds"
mkdir -p "$convert_seeds"
"$build/tests/fuzz/make_convert_seeds" "$convert_seeds"
run fuzz_convert 30 "$build/convert_corpus" "$convert_seeds"

# JSON: the files the program and the stand-ins read, and a few hostile shapes.
json_seeds="$build/json_seeds"
mkdir -p "$json_seeds"
find "$repo/data" -name '*.json' -size -64k -exec cp -f {} "$json_seeds/" \;
printf '[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[' >"$json_seeds/deep"
printf '{"a":"\\"[[[[","b":'"'"'[[['"'"',"c":[{"d":[1,2,{"e":null}]}]}' >"$json_seeds/strings"
run fuzz_json 20 "$build/json_corpus" "$json_seeds"

formula_seeds="$build/formula_seeds"
mkdir -p "$formula_seeds"
"$build/tests/fuzz/make_formula_seeds" "$formula_seeds"
run fuzz_formula_file 20 "$build/formula_corpus" "$formula_seeds"

# Formula sources: seeded with a few indicators, selectors and trading systems (the first byte
# of an input chooses the formula's kind).
source_seeds="$build/source_seeds"
mkdir -p "$source_seeds"
printf '\0DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;' >"$source_seeds/macd"
printf '\0RSV:=(C-LLV(L,N))/(HHV(H,N)-LLV(L,N))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;' >"$source_seeds/kdj"
printf '\0VARIABLE:A[3]:=0;FOR I:=1 TO 3 DO A[I]:=I*N;X:A[2]+REF(C,1),LINETHICK2;' >"$source_seeds/loop"
printf '\1X:CROSS(MA(C,5),MA(C,10)) AND V>REF(V,1);' >"$source_seeds/selector"
printf '\2ENTERLONG:CROSS(C,MA(C,N));EXITLONG:CROSS(MA(C,N),C);' >"$source_seeds/trader"
printf "\\0X:IF(C>O,'UP','DOWN');Y:STRLEN('abc')+DRAWTEXT(C>O,H,'x');" >"$source_seeds/text"
run fuzz_formula_source 20 "$build/source_corpus" "$source_seeds"

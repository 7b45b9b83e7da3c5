#!/usr/bin/env bash
# Builds the fuzzers with clang in their own build folder and runs each for a bounded time:
# gateway replies (decoding), replies through the converters into records and the cache,
# JSON texts through the bounds check and Boost.PropertyTree, formula files and packed code,
# formula source text through the compiler and the interpreter, and the program's stored files
# (XML texts through its XML reader, a security's drawn-lines file, the drawing tools' default
# styles, page layouts). Every target runs, whatever the others found; each is reported in one line at the
# end, and the script fails when any of them found something (its input is kept as
# BUILD/<target>-crash-..., -timeout-... or -oom-..., its output in BUILD/<target>.log).
# Usage: tools/fuzz.sh [build folder [fuzzer...]]   (default: build/fuzz, every fuzzer)
# The fuzzers: reply, convert, json, formula_file, formula_source, xml, drawing_lines,
# line_option, page_layout; the test command runs each as a test of its own, side by side.
# QV_FUZZ_SECONDS=N runs every target N seconds instead of its default.
# QV_STEP=build|run|all (tools/sanitizer_step.sh); QV_JOBS compilers. The fuzzers named run one
# after another.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build/fuzz}"
shift $(( $# > 0 ? 1 : 0 ))
fuzzers=("$@")
source "$repo/tools/sanitizer_step.sh"

targets=(fuzz_reply fuzz_seeds fuzz_convert make_convert_seeds fuzz_json fuzz_formula_file
  make_formula_seeds fuzz_formula_source fuzz_xml fuzz_drawing_lines fuzz_line_option fuzz_page_layout)
if [ "$qv_step" != run ]; then
  CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DQV_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${qv_sanitizer_flags[@]}" >/dev/null
  cmake --build "$build" --parallel "$qv_jobs" --target "${targets[@]}"
fi
[ "$qv_step" = build ] && exit 0
qv_require_built "$build" "${targets[@]}"

results=()
failed=0

# Runs one target: NAME SECONDS CORPUS SEEDS [LIBFUZZER OPTION...], and notes how it went. An
# input may run 30 s: on a loaded machine one that takes 0.7 s alone has taken 13 s.
run() {
  local name="$1" seconds="${QV_FUZZ_SECONDS:-$2}" corpus="$3" seeds="$4"
  shift 4
  mkdir -p "$corpus"
  local log="$build/$name.log" status=0
  "$build/tests/fuzz/$name" "$corpus" "$seeds" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$build/$name-" "$@" >"$log" 2>&1 || status=$?
  local inputs
  inputs="$(grep -o 'number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1 || true)"
  if [ "$status" -eq 0 ]; then
    results+=("passed  $name: ${inputs:-?} inputs in $seconds s, $(find "$corpus" -type f | wc -l) in its corpus")
  else
    failed=1
    tail -n 40 "$log" >&2
    results+=("FAILED  $name (status $status): $(grep -m 1 -E 'ERROR|Test unit written' "$log" || true); see $log")
  fi
}

fuzz_reply() {
  local seeds="$build/seeds"
  mkdir -p "$seeds"
  "$build/tests/fuzz/fuzz_seeds" "$seeds"
  run fuzz_reply 30 "$build/corpus" "$seeds"
}

fuzz_convert() {
  local convert_seeds="$build/convert_seeds"
  mkdir -p "$convert_seeds"
  "$build/tests/fuzz/make_convert_seeds" "$convert_seeds"
  run fuzz_convert 30 "$build/convert_corpus" "$convert_seeds"
}

# JSON: the files the program and the stand-ins read, and a few hostile shapes.
fuzz_json() {
  local json_seeds="$build/json_seeds"
  mkdir -p "$json_seeds"
  find "$repo/data" -name '*.json' -size -64k -exec cp -f {} "$json_seeds/" \;
  printf '[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[' >"$json_seeds/deep"
  printf '{"a":"\\"[[[[","b":'"'"'[[['"'"',"c":[{"d":[1,2,{"e":null}]}]}' >"$json_seeds/strings"
  run fuzz_json 20 "$build/json_corpus" "$json_seeds"
}

fuzz_formula_file() {
  local formula_seeds="$build/formula_seeds"
  mkdir -p "$formula_seeds"
  "$build/tests/fuzz/make_formula_seeds" "$formula_seeds"
  run fuzz_formula_file 20 "$build/formula_corpus" "$formula_seeds"
}

# Formula sources: seeded with a few indicators, selectors and trading systems (the first byte
# of an input chooses the formula's kind) and one nested 100,000 levels deep, with inputs up to
# 256 KiB (QV_FUZZ_SOURCE_MAX_LEN): far past the nesting limit, whose crash needed about 60 KB.
fuzz_formula_source() {
  local source_seeds="$build/source_seeds"
  mkdir -p "$source_seeds"
  printf '\0DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;' >"$source_seeds/macd"
  printf '\0RSV:=(C-LLV(L,N))/(HHV(H,N)-LLV(L,N))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;' >"$source_seeds/kdj"
  printf '\0VARIABLE:A[3]:=0;FOR I:=1 TO 3 DO A[I]:=I*N;X:A[2]+REF(C,1),LINETHICK2;' >"$source_seeds/loop"
  printf '\1X:CROSS(MA(C,5),MA(C,10)) AND V>REF(V,1);' >"$source_seeds/selector"
  printf '\2ENTERLONG:CROSS(C,MA(C,N));EXITLONG:CROSS(MA(C,N),C);' >"$source_seeds/trader"
  printf "\\0X:IF(C>O,'UP','DOWN');Y:STRLEN('abc')+DRAWTEXT(C>O,H,'x');" >"$source_seeds/text"
  python3 -c "import sys; sys.stdout.write('\\0X:' + '(' * 100000 + '1')" >"$source_seeds/nested"
  run fuzz_formula_source 20 "$build/source_corpus" "$source_seeds" -max_len="${QV_FUZZ_SOURCE_MAX_LEN:-262144}"
}

# XML: the files the program ships and writes, and a few hostile shapes.
fuzz_xml() {
  local xml_seeds="$build/xml_seeds"
  mkdir -p "$xml_seeds"
  find "$repo/data" -name '*.xml' -size -64k -exec cp -f {} "$xml_seeds/" \;
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<property>\n  <version>20180502</version>\n  <currentUserType>1</currentUserType>\n  <user name="13800138000" psw="" nick_name="&#26408;&amp;&quot;" remember_psw="0"\n        auto_login="0" id="7"/>\n</property>\n' >"$xml_seeds/set.xml"
  printf '<a><b><c><d><e><f><g></g></f></e></d></c></b></a>' >"$xml_seeds/deep"
  printf '<?p <f>?><a x="<b>" y='"'"'&lt;c&gt;'"'"'><!-- <d> --><![CDATA[<e>]]>&#x3C;g&#60;</a>' >"$xml_seeds/markup"
  run fuzz_xml 20 "$build/xml_corpus" "$xml_seeds"
}

# Drawn-lines files: one object of each kind of value, and a few hostile shapes.
fuzz_drawing_lines() {
  local lines_seeds="$build/lines_seeds"
  mkdir -p "$lines_seeds"
  printf '{"version":"1","qv_lines":[{"Id":"1","timePeriod":"5","recoveryRight":"0","IsHide":"false","Color":"4294901760","KeyPoints":[{"Time":"1700000000","Price":"10.5","Offset":"0"},{"Time":"1700086400","Price":"11","Offset":"1"}]}]}' >"$lines_seeds/segment"
  printf '{"qv_lines":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[' >"$lines_seeds/deep"
  run fuzz_drawing_lines 20 "$build/lines_corpus" "$lines_seeds"
}

# Tool default styles.
fuzz_line_option() {
  local option_seeds="$build/option_seeds"
  mkdir -p "$option_seeds"
  printf '[{"LINEID":1,"BACKGROUDCOLOR":0,"COLOUR":-65536,"TYPEFACENAME":"Microsoft YaHei","FONTHEIGHT":15.0,"STYLEFLAGS":1,"FONTITALIC":false,"LINETHICK":2,"LINEMODE":1,"SKINLINECOLOUR":3}]' >"$option_seeds/one"
  printf '[{"LINEID":1e300,"FONTHEIGHT":-1e308,"LINETHICK":"x","COLOUR":4294967296}]' >"$option_seeds/far"
  run fuzz_line_option 20 "$build/option_corpus" "$option_seeds"
}

# Page layouts: the pages the program ships, one of more panes than allowed, a deep one; inputs
# up to 64 KiB, room for layouts past the bound.
fuzz_page_layout() {
  local layout_seeds="$build/layout_seeds"
  mkdir -p "$layout_seeds"
  find "$repo/data/Page" -name '*.json' -size -64k -exec cp -f {} "$layout_seeds/" \;
  python3 - "$layout_seeds/many" <<'PY'
import sys
def split(n):
    if n == 1:
        return '{"CONTENTNAME":"KChart"}'
    return '{"RESIZEBAR":0,"FIRSTCOMPONENT":%s,"SECONDCOMPONENT":%s}' % (split(n // 2), split(n - n // 2))
open(sys.argv[1], "w").write(split(300))
PY
  printf '{"FIRSTCOMPONENT":{"FIRSTCOMPONENT":{"FIRSTCOMPONENT":{"FIRSTCOMPONENT":{},"SECONDCOMPONENT":[]},"SECONDCOMPONENT":1},"SECONDCOMPONENT":null},"SECONDCOMPONENT":"x"}' >"$layout_seeds/deep"
  run fuzz_page_layout 20 "$build/layout_corpus" "$layout_seeds" -max_len=65536
}

if [ ${#fuzzers[@]} -eq 0 ]; then
  fuzzers=(reply convert json formula_file formula_source xml drawing_lines line_option page_layout)
fi
for fuzzer in "${fuzzers[@]}"; do
  if [ "$(type -t "fuzz_$fuzzer")" != function ]; then
    echo "fuzz.sh: no fuzzer named '$fuzzer'" >&2
    exit 2
  fi
done
for fuzzer in "${fuzzers[@]}"; do
  "fuzz_$fuzzer"
done

printf '%s\n' "${results[@]}"
exit "$failed"

# Sourced by tools/fuzz.sh and tools/asan.sh: configures the clang sanitizer folder they share
# (QV_FUZZ: the fuzz targets and the data module's, the platform's and the stand-ins' tests, with
# AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's instrumentation). Both configure
# it alike, so neither undoes the other's build. -O1 builds quicker than -O2 and is what the
# sanitizers are made for.
# Usage: configure_clang_sanitizers REPO FOLDER
configure_clang_sanitizers() {
  CC=clang CXX=clang++ cmake -S "$1" -B "$2" -G Ninja -DQV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" >/dev/null
}

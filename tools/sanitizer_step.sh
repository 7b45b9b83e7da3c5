# Sourced by the sanitizer and fuzz scripts. Their work has two steps, chosen by QV_STEP:
#   build  configure and build the folder (tools/build.sh does this for the test command, with
#          the same $QV_JOBS as the main build, one folder after another)
#   run    run what was built; the folder must be built and up to date (the test command's
#          tests run this step only, so no compiler runs beside ctest's tests)
#   all    both (the default: a developer calling the script by hand)
qv_step="${QV_STEP:-all}"
case "$qv_step" in
  build|run|all) ;;
  *) echo "QV_STEP must be build, run or all, not '$qv_step'" >&2; exit 2 ;;
esac
qv_jobs="${QV_JOBS:-$(nproc)}"
# The optimisation of every sanitizer and fuzz folder: -O1, as the sanitizers' makers advise (the
# same checks, a quicker build than -O2), and line tables only (-g1), all a report's stack needs.
qv_sanitizer_flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")

# qv_require_built FOLDER TARGET...: ends the script when FOLDER was never built, saying how to
# build it; otherwise brings the TARGETs up to date (after the build step there is nothing to do
# but the check of the globbed source folders: a dry run cannot show that, since ninja stops a dry
# run at the first step that might regenerate build.ninja). Several tests may check one folder at
# once (the fuzzers run side by side): one ninja at a time reads and writes its logs.
qv_require_built() {
  local folder="$1"
  shift
  if [ ! -f "$folder/build.ninja" ]; then
    echo "$(basename "$0"): $folder is not built; build it first with" \
      "bash tools/build.sh (or QV_STEP=build bash tools/$(basename "$0") $folder)" >&2
    exit 1
  fi
  flock "$folder/.qv_ninja.lock" ninja -C "$folder" -j "$qv_jobs" "$@" >/dev/null
}

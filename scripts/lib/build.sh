# Configuring and building, shared by the scripts. Source this file, then:
#   kelvra_configure BUILD_DIR [CMAKE_ARGUMENTS...]   # Ninja; output kept in BUILD_DIR/configure.log
#   kelvra_build BUILD_DIR [TARGETS...]
# KELVRA_JOBS sets how many jobs build and test at once (default: every
# processor); kelvra_jobs prints it.

kelvra_jobs() {
  # nproc counts OMP_THREAD_LIMIT as a limit on processors: scripts/test sets
  # it to 1 for the text engine, which would make every job run alone.
  echo "${KELVRA_JOBS:-$(env -u OMP_THREAD_LIMIT -u OMP_NUM_THREADS nproc)}"
}

# How many tests run at once: as many as jobs, unless KELVRA_TEST_JOBS says.
kelvra_test_jobs() {
  echo "${KELVRA_TEST_JOBS:-$(kelvra_jobs)}"
}

kelvra_configure() {
  local build=$1; shift
  mkdir -p "$build"
  # ccache, where it is installed, makes a rebuild of another checkout or
  # build folder of the same sources a matter of seconds.
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" "$@" >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; return 1; }
}

# The build the tests run in (scripts/test, scripts/preview): debug, with
# AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors. Its
# debug information is line tables only (-g1): a sanitizer's report still
# names every file and line, and the build takes a fifth less time.
#
# Its files are compiled in batches of eight (CMake's unity build): most of
# a file's compile time goes to reading Qt's and GoogleTest's headers, which
# a batch reads once. On two cores the build takes about half as long; a
# change to one file recompiles its batch.
kelvra_configure_test_build() {
  kelvra_configure "$1" -DCMAKE_BUILD_TYPE=Debug -DKELVRA_SANITIZE=ON -DKELVRA_WARNINGS_AS_ERRORS=ON \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8
}

kelvra_build() {
  local build=$1; shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$build" -j "$(kelvra_jobs)" "${targets[@]}"
}

#!/usr/bin/env bash
# Tests of the CI gate's own scripts: each is run in a scratch copy with a
# fault put in (a broken .clang-format, a file out of format, a fuzz harness
# that is not executable, a failed step beside the sanitizer build) and must
# fail, and without the fault must pass. A gate that cannot fail checks
# nothing. Takes a few seconds; CI runs it (.ci/run).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SCRATCH="$(mktemp -d)"
# Processes a test started that may outlive it (the stand-ins for the
# compile jobs of .ci/run's test): ended by their ids at the exit.
started=()
cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$SCRATCH"
}
trap cleanup EXIT

failures=0
pass() { echo "  ok: $1"; }
fail() {
    echo "  FAILED: $1" >&2
    failures=$((failures + 1))
}
# expect <status 0 or "fail"> <name> <command...>: runs the command, its
# output in $SCRATCH/out.
expect() {
    local want=$1 name=$2 status=0
    shift 2
    "$@" >"$SCRATCH/out" 2>&1 || status=$?
    if { [ "$want" = 0 ] && ((status == 0)); } || { [ "$want" = fail ] && ((status != 0)); }; then
        pass "$name"
    else
        fail "$name (exit status $status)"
        sed 's/^/    | /' "$SCRATCH/out" >&2
    fi
}
output_has() {
    if grep -qF -- "$2" "$SCRATCH/out"; then pass "$1"; else
        fail "$1 (no \"$2\" in the output)"
        sed 's/^/    | /' "$SCRATCH/out" >&2
    fi
}

# A scratch repository holding the given files of the tree (same paths).
scratch_repo() {
    local dir=$1 file
    shift
    mkdir -p "$dir"
    git -C "$dir" init -q
    for file in "$@"; do
        mkdir -p "$dir/$(dirname "$file")"
        cp -p "$ROOT/$file" "$dir/$file"
    done
}

echo "check-format.sh"
repo="$SCRATCH/format"
scratch_repo "$repo" .clang-format scripts/check-format.sh
mkdir -p "$repo/src"
printf 'int answer()\n{\n    return 42;\n}\n' >"$repo/src/Answer.cpp"
git -C "$repo" add -A
expect 0 "a formatted tree passes" "$repo/scripts/check-format.sh"
cp "$repo/.clang-format" "$SCRATCH/clang-format.good"
printf 'BasedOnStyle: LLVM\nColumnLimit: [\n' >"$repo/.clang-format"
expect fail "a .clang-format clang-format cannot read fails the check" "$repo/scripts/check-format.sh"
output_has "  and says clang-format failed" "clang-format failed"
cp "$SCRATCH/clang-format.good" "$repo/.clang-format"
printf 'int  answer() { return 42 ; }\n' >"$repo/src/Answer.cpp"
expect fail "a file out of format fails the check" "$repo/scripts/check-format.sh"
output_has "  and is named" "src/Answer.cpp"
expect 0 "--fix formats it" "$repo/scripts/check-format.sh" --fix
expect 0 "  and the check passes after it" "$repo/scripts/check-format.sh"

echo "fuzz.sh"
repo="$SCRATCH/fuzz"
scratch_repo "$repo" scripts/fuzz.sh
# A harness stand-in: notes that it was built or run, and passes.
for harness in alpha beta; do
    mkdir -p "$repo/fuzz/$harness"
    printf '#!/bin/sh\necho "%s ${FUZZ_BUILD_ONLY:+built}${FUZZ_NO_BUILD:+ran} $1" >>"%s/fuzz/calls"\n' \
        "$harness" "$repo" >"$repo/fuzz/$harness/run.sh"
    chmod +x "$repo/fuzz/$harness/run.sh"
done
expect 0 "every harness passing passes" env FUZZ_SECONDS=1 "$repo/scripts/fuzz.sh"
if [ "$(sort "$repo/fuzz/calls" | tr '\n' ' ')" = "alpha built 1 alpha ran 1 beta built 1 beta ran 1 " ]; then
    pass "  each harness was built, then run"
else
    fail "  each harness was built, then run: $(tr '\n' ',' <"$repo/fuzz/calls")"
fi
rm -f "$repo/fuzz/calls"
chmod -x "$repo/fuzz/beta/run.sh"
expect fail "a harness that is not executable fails the run" env FUZZ_SECONDS=1 "$repo/scripts/fuzz.sh"
output_has "  and is named" "fuzz/beta/run.sh is not executable"
chmod +x "$repo/fuzz/beta/run.sh"
printf '#!/bin/sh\n[ -n "${FUZZ_BUILD_ONLY:-}" ] || exit 1\n' >"$repo/fuzz/beta/run.sh"
expect fail "a harness that fails fails the run" env FUZZ_SECONDS=1 "$repo/scripts/fuzz.sh"
output_has "  and is named" "== fuzz: beta for 1s: FAILED"

echo ".ci/run"
repo="$SCRATCH/ci"
scratch_repo "$repo" .ci/run
mkdir -p "$repo/scripts"
# Every step passes at once, but for the sanitizer build: it starts a
# stand-in compile job (a sleep of COMPILE_SECONDS) and waits for it, and
# for test.sh, which waits until that job runs and then ends with TEST_STATUS.
for step in setup check-format check-layers test-scripts; do
    printf '#!/bin/sh\nexit 0\n' >"$repo/scripts/$step.sh"
done
cat >"$repo/scripts/sanitize.sh" <<'EOF'
#!/usr/bin/env bash
if [ -n "${BUILD_ONLY:-}" ]; then
    sleep "${COMPILE_SECONDS:-120}" &
    echo $! >compile-job.pid
    wait
    exit 0
fi
echo "sanitizer tests ran" >sanitized.txt
EOF
cat >"$repo/test.sh" <<'EOF'
#!/usr/bin/env bash
for _ in $(seq 100); do
    [ -s compile-job.pid ] && break
    sleep 0.1
done
exit "${TEST_STATUS:-1}"
EOF
chmod +x "$repo"/scripts/*.sh "$repo/test.sh"
# Whether the compile job stand-in of the last run is still running, given
# a moment to end.
compile_job_running() {
    local pid _
    pid=$(cat "$repo/compile-job.pid")
    for _ in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 0
}
expect fail "a failed test.sh fails the run" env TEST_STATUS=1 "$repo/.ci/run"
if [ ! -s "$repo/compile-job.pid" ]; then
    fail "  the sanitizer build had started its compile job"
else
    started+=("$(cat "$repo/compile-job.pid")")
    if compile_job_running; then
        fail "  and the sanitizer build's compile job ends with it"
    else
        pass "  and the sanitizer build's compile job ends with it"
    fi
fi
rm -f "$repo/compile-job.pid" "$repo/sanitized.txt"
expect 0 "every step passing passes" env TEST_STATUS=0 COMPILE_SECONDS=0.5 "$repo/.ci/run"
if [ -s "$repo/sanitized.txt" ]; then pass "  and the sanitizer tests ran"; else fail "  and the sanitizer tests ran"; fi

if ((failures)); then
    echo "test-scripts: $failures failed" >&2
    exit 1
fi
echo "test-scripts: every script test passed"

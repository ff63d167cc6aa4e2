#!/bin/sh
# Runs one automation script against the game, headless, on a fresh profile.
# Usage: run_script.sh BINARY SCRIPT.cbs
# Passes when the game exits 0; when SCRIPT.out exists next to the script, the
# game's standard output must also match it line for line, leaving out the echoed
# "log: " lines (scripts check those with expect-log).
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 BINARY SCRIPT.cbs" >&2
    exit 2
fi
binary=$1
script=$2
profile=$(mktemp -d "${TMPDIR:-/tmp}/citybus-script.XXXXXX") || exit 2
trap 'rm -rf "$profile"' EXIT INT TERM

golden=${script%.cbs}.out
"$binary" --headless --profile-dir "$profile" --script "$script" >"$profile/stdout"
status=$?
cat "$profile/stdout"
if [ $status -ne 0 ]; then
    exit $status
fi
grep -v '^log: ' "$profile/stdout" >"$profile/printed" || true
if [ -f "$golden" ] && ! diff -u "$golden" "$profile/printed" >&2; then
    echo "$script: output differs from $golden" >&2
    exit 1
fi
exit 0

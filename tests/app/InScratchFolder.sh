# Sourced by the program tests: `parkour` is the program given as the first argument, the shell
# runs in a scratch folder removed at exit, and `failed` collects failures.
set -uo pipefail
parkour=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
failed=0

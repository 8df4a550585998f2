#!/usr/bin/env bash
# Installs, builds and runs every test (labels unit, gui and e2e), after two
# checks of the tree: includes stay within the module graph, and every C++
# file is as clang-format writes it. Then the Debian package and the
# AppStream metadata are judged by the distribution's own tools: an error or
# a warning fails the run, and so does any hardening tag.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir="${SCRIVOLA_BUILD_DIR:-build}"
python3 scripts/check_includes.py "$build_dir"
scripts/check_format.sh
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "$@"

appstreamcli validate --no-net packaging/org.example.scrivola.metainfo.xml
rm -f "$build_dir"/scrivola_*.deb
cmake --build "$build_dir" --target package > "$build_dir/package.log" 2>&1 ||
    { cat "$build_dir/package.log" >&2; exit 1; }
debs=("$build_dir"/scrivola_*.deb)
lintian_report="$build_dir/lintian.txt"
status=0
lintian --fail-on error,warning --display-info "${debs[@]}" > "$lintian_report" 2>&1 || status=$?
cat "$lintian_report"
if [ "$status" -ne 0 ] || grep -q ' hardening-' "$lintian_report"; then
    echo "lintian: the package has errors, warnings or hardening tags" >&2
    exit 1
fi
echo "lintian: ${debs[*]} passes"

#!/usr/bin/env bash
# Encrypts two generated PDFs with pdfcrypt and with qpdf (RC4, 128 bits) in the same run and
# reports wall time, peak memory and how many times faster pdfcrypt is:
#   - a many-objects file (small pages, a few hundred bytes per object),
#   - a large-streams file (eight pages with large images),
#   - a merged file: the project's one PDF fixture (examples/leaflet.pdf, one page with its
#     fonts) merged by qpdf as many times as fill the size. It has fewer, larger objects than
#     the first file, since the fixture is mostly font data.
#
#   bench/pdfcrypt/run.sh [BUILD_DIR] [MEGABYTES] [REPEATS]
#
# BUILD_DIR must be configured with -DSCRIVOLA_BUILD_BENCH=ON and have the targets
# pdfcrypt_cli, pdfcrypt_make_large_pdf and pdfcrypt_measure built. The best of REPEATS runs
# counts for time, the largest for memory.
set -euo pipefail
build="${1:-build}"
megabytes="${2:-12}"
repeats="${3:-3}"
bin="$build/bin"
for tool in "$bin/pdfcrypt" "$bin/pdfcrypt_make_large_pdf" "$bin/pdfcrypt_measure"; do
    [ -x "$tool" ] || { echo "run.sh: $tool is missing; build the benchmark targets first" >&2; exit 1; }
done
command -v qpdf >/dev/null || { echo "run.sh: qpdf is not installed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

measure() {  # command...; prints "seconds peak_kib"
    local best="" peak=0
    for _ in $(seq "$repeats"); do
        rm -f "$work/out.pdf"
        read -r seconds kib status < <("$bin/pdfcrypt_measure" "$@")
        [ "$status" = 0 ] || { echo "run.sh: $1 exited with $status" >&2; exit 1; }
        if [ -z "$best" ] || awk "BEGIN{exit !($seconds < $best)}"; then best=$seconds; fi
        [ "$kib" -gt "$peak" ] && peak=$kib
    done
    qpdf --check --password=user "$work/out.pdf" >/dev/null 2>&1 ||
        { echo "run.sh: $1 wrote a file qpdf --check rejects" >&2; exit 1; }
    echo "$best $peak"
}

printf '%-8s %9s %8s %10s %10s %10s %10s %8s\n' file MB objects "pdfcrypt s" "qpdf s" \
    "pdfcrypt MiB" "qpdf MiB" speedup
fixture="$(dirname "$0")/../../examples/leaflet.pdf"

make_input() {  # shape path
    if [ "$1" != merged ]; then
        "$bin/pdfcrypt_make_large_pdf" "$2" "$megabytes" "$1"
        return
    fi
    # qpdf shares the objects of a file named twice, so each copy gets a name of its own.
    local copies=$((megabytes * 1048576 / $(stat -c %s "$fixture") + 1)) pages=()
    mkdir -p "$work/copies"
    for i in $(seq "$copies"); do
        ln -f "$fixture" "$work/copies/$i.pdf" 2>/dev/null || cp "$fixture" "$work/copies/$i.pdf"
        pages+=("$work/copies/$i.pdf")
    done
    qpdf --empty --pages "${pages[@]}" -- "$2"
    rm -rf "$work/copies"
}

for shape in objects streams merged; do
    input="$work/$shape.pdf"
    make_input "$shape" "$input"
    size=$(stat -c %s "$input")
    objects=$(grep -ac ' 0 obj$' "$input" || true)
    read -r ours oursKib < <(measure "$bin/pdfcrypt" "$input" "$work/out.pdf" 128 4 owner user)
    read -r theirs theirsKib < <(measure qpdf --allow-weak-crypto --encrypt user owner 128 \
        --use-aes=n -- "$input" "$work/out.pdf")
    awk -v f="$shape" -v b="$size" -v n="$objects" -v o="$ours" -v t="$theirs" \
        -v ok="$oursKib" -v tk="$theirsKib" \
        'BEGIN{printf "%-8s %9.1f %8d %10.3f %10.3f %10.1f %10.1f %7.1fx\n",
               f, b/1048576, n, o, t, ok/1024, tk/1024, t/o}'
done

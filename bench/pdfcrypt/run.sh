#!/usr/bin/env bash
# Encrypts generated PDFs with pdfcrypt and with qpdf at the same settings (RC4 128 bits, and
# AES-256) in the same run and reports wall time, peak memory and how many times faster
# pdfcrypt is:
#   - objects: a classic-table file of many small objects (small pages, a few hundred bytes
#     per object),
#   - streams: a large-streams file (eight pages with large images),
#   - objstm: the many-objects file rewritten by qpdf with object streams and a
#     cross-reference stream (qpdf --object-streams=generate),
#   - merged (with MERGED=1): the project's one PDF fixture (examples/leaflet.pdf) merged by
#     qpdf as many times as fill the size.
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

printf '%-8s %-8s %7s %8s %10s %10s %12s %9s %8s %9s\n' file level MB objects "pdfcrypt s" \
    "qpdf s" "pdfcrypt MiB" "qpdf MiB" speedup "mem/file"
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

shapes=(objects streams objstm)
[ "${MERGED:-0}" = 1 ] && shapes+=(merged)
for shape in "${shapes[@]}"; do
    input="$work/$shape.pdf"
    if [ "$shape" = objstm ]; then
        qpdf --object-streams=generate "$work/objects.pdf" "$input"
    else
        make_input "$shape" "$input"
    fi
    size=$(stat -c %s "$input")
    objects=$(qpdf --show-xref "$input" | grep -vc ': free' || true)
    for level in rc4-128 aes-256; do
        if [ "$level" = rc4-128 ]; then
            ourBits=128
            qpdfArgs=(--allow-weak-crypto --encrypt user owner 128 --use-aes=n --)
        else
            ourBits=256
            qpdfArgs=(--encrypt user owner 256 --)
        fi
        read -r ours oursKib < <(measure "$bin/pdfcrypt" "$input" "$work/out.pdf" "$ourBits" 4 \
            owner user)
        read -r theirs theirsKib < <(measure qpdf "${qpdfArgs[@]}" "$input" "$work/out.pdf")
        awk -v f="$shape" -v l="$level" -v b="$size" -v n="$objects" -v o="$ours" -v t="$theirs" \
            -v ok="$oursKib" -v tk="$theirsKib" \
            'BEGIN{printf "%-8s %-8s %7.1f %8d %10.3f %10.3f %12.1f %9.1f %7.1fx %8.2fx\n",
                   f, l, b/1048576, n, o, t, ok/1024, tk/1024, t/o, ok*1024/b}'
    done
done

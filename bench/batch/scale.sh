#!/usr/bin/env bash
# How the cost of a list grows with its length. Four lists, each into one
# PDF through scrivola (one job per document: printed, then merged into the
# output by tools.cfg), measured in one run:
#   (a) 30 and 120 copies of one PDF of about 1.3 MB (made here: 40 pages,
#       each with text and an incompressible image);
#   (b) 10 and 40 office documents (copies of the examples under distinct
#       names), with the render service warmed up first.
# Beside each list, qpdf merging the same PDFs into one file (for (b) the
# documents' own PDFs, rendered beforehand and not timed) as the peer.
# Reports the times and T(120)/T(30), T(40)/T(10); linear growth gives 4.
# Each list runs ROUNDS times (default 2) and the best time counts, which
# takes the worst of a shared machine's noise out.
#
#   [ROUNDS=n] bench/batch/scale.sh [BIN_DIR]
#
# BIN_DIR holds scrivola, tools.cfg, folivoprint and scrivola_render (a
# build folder is accepted too, its bin/ is used); default: build/bin of
# this checkout. Everything runs as a private user in a temporary folder
# that is removed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/batch/common.sh"
bin="$(bench_programs scale.sh "${1:-$root/build/bin}")"
bench_need scale.sh qpdf pdfinfo setsid python3

work="$(mktemp -d "${TMPDIR:-/tmp}/scrivola-scale-bench.XXXXXX")"
trap '"$bin/scrivola_render" --stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
bench_private_user "$work"
"$bin/folivoprint" --install >/dev/null

# The PDF to copy: 40 pages, each a line of text and a 180 x 180 grey image
# of random bytes (stored unfiltered, so nothing shrinks it).
make_big_pdf() {  # path
    python3 - "$1" <<'PYTHON'
import random, sys
rng = random.Random(1)
pages, side = 40, 180
objects = []  # bodies, numbered from 1
def add(body):
    objects.append(body)
    return len(objects)
catalog = add(None)
tree = add(None)
font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
kids = []
for n in range(1, pages + 1):
    pixels = rng.randbytes(side * side)
    image = add(b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceGray "
                b"/BitsPerComponent 8 /Length %d >>\nstream\n" % (side, side, len(pixels))
                + pixels + b"\nendstream")
    text = b"BT /F1 24 Tf 72 720 Td (Scale page %d) Tj ET q 360 0 0 360 72 300 cm /Im1 Do Q" % n
    content = add(b"<< /Length %d >>\nstream\n" % len(text) + text + b"\nendstream")
    kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
                    b"/Resources << /Font << /F1 %d 0 R >> /XObject << /Im1 %d 0 R >> >> >>"
                    % (tree, content, font, image)))
objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % tree
objects[tree - 1] = (b"<< /Type /Pages /Count %d /Kids [" % pages
                     + b" ".join(b"%d 0 R" % k for k in kids) + b"] >>")
out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
offsets = []
for number, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f\r\n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n\r\n" % o for o in offsets)
out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
    len(objects) + 1, catalog, xref)
open(sys.argv[1], "wb").write(out)
PYTHON
}

# Copies of the given files under distinct names until there are `count`;
# sets `copies`.
make_copies() {  # folder count file...
    local folder="$1" count="$2" i=0 source
    shift 2
    mkdir -p "$folder"
    copies=()
    while [ "$i" -lt "$count" ]; do
        source="${@:$((i % $# + 1)):1}"
        local name
        name="$(basename "${source%.*}")-$(printf '%03d' "$i").${source##*.}"
        cp "$source" "$folder/$name"
        copies+=("$folder/$name")
        i=$((i + 1))
    done
}

readonly rounds="${ROUNDS:-2}"
best() { LC_ALL=C awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a + 0 < b + 0) ? a : b }'; }

# Runs scrivola on a list of the files into one new PDF, best of the
# rounds; sets scrivola_s.
run_list() {  # output-pdf file...
    local best_s="" round
    for ((round = 0; round < rounds; round++)); do
        rm -f "$1"
        run_list_once "$@"
        best_s=$(best "$scrivola_s" "$best_s")
    done
    scrivola_s=$best_s
}

run_list_once() {  # output-pdf file...
    local output="$1" list="$work/list.ver" start succeeded
    shift
    printf '%s\n' "$@" >"$list"
    start=$(now)
    # setsid: no controlling terminal, so the converter never stops to ask.
    if ! setsid --wait "$bin/scrivola" -i "$list" -o "$output" >"$work/scrivola.out" 2>&1; then
        cat "$work/scrivola.out" >&2
        echo "scale.sh: scrivola failed" >&2
        exit 1
    fi
    scrivola_s=$(elapsed "$start" "$(now)")
    succeeded=$(grep -c ', result=1$' "$work/scrivola.out" || true)
    [ "$succeeded" = "$#" ] ||
        { cat "$work/scrivola.out" >&2; echo "scale.sh: $succeeded of $# jobs succeeded" >&2; exit 1; }
    qpdf --check "$output" >/dev/null 2>&1 ||
        { echo "scale.sh: qpdf --check rejects $output" >&2; exit 1; }
}

# qpdf merging the same PDFs, best of the rounds; sets qpdf_s.
run_qpdf() {  # output-pdf file...
    local output="$1" start best_s="" round
    shift
    for ((round = 0; round < rounds; round++)); do
        start=$(now)
        qpdf --empty --pages "$@" -- "$output"
        best_s=$(best "$(elapsed "$start" "$(now)")" "$best_s")
    done
    qpdf_s=$best_s
}

declare -A scrivola_times qpdf_times page_counts expected_pages

echo "== making a PDF of about 1.3 MB"
big="$work/big.pdf"
make_big_pdf "$big"
big_pages=$(pages "$big")
big_kib=$(($(stat -c %s "$big") / 1024))

for count in 30 120; do
    echo "== $count copies of the PDF"
    make_copies "$work/pdf-$count" "$count" "$big"
    run_list "$work/scrivola-pdf-$count.pdf" "${copies[@]}"
    scrivola_times[pdf$count]=$scrivola_s
    page_counts[pdf$count]=$(pages "$work/scrivola-pdf-$count.pdf")
    expected_pages[pdf$count]=$((count * big_pages))
    run_qpdf "$work/qpdf-pdf-$count.pdf" "${copies[@]}"
    qpdf_times[pdf$count]=$qpdf_s
    rm -rf "$work/pdf-$count" "$work"/*-pdf-"$count".pdf
done

echo "== office documents: warming up the render service"
examples=()
for example in letter.doc memo.rtf notes.txt table.xls slides.ppt; do
    examples+=("$root/examples/$example")
done
make_copies "$work/warm-up" 1 "${examples[@]}"
run_list_once "$work/warm-up.pdf" "${copies[@]}"
# The documents' own PDFs, for the peer.
mkdir -p "$work/parts"
parts=()
for example in "${examples[@]}"; do
    part="$work/parts/$(basename "${example%.*}").pdf"
    "$bin/scrivola_render" --convert "$example" "$part" >/dev/null
    parts+=("$part")
done
examples_pages=0
for part in "${parts[@]}"; do
    examples_pages=$((examples_pages + $(pages "$part")))
done

for count in 10 40; do
    echo "== $count office documents"
    make_copies "$work/office-$count" "$count" "${examples[@]}"
    run_list "$work/scrivola-office-$count.pdf" "${copies[@]}"
    scrivola_times[office$count]=$scrivola_s
    page_counts[office$count]=$(pages "$work/scrivola-office-$count.pdf")
    expected_pages[office$count]=$((count / ${#examples[@]} * examples_pages))
    make_copies "$work/office-parts-$count" "$count" "${parts[@]}"
    run_qpdf "$work/qpdf-office-$count.pdf" "${copies[@]}"
    qpdf_times[office$count]=$qpdf_s
done

for key in pdf30 pdf120 office10 office40; do
    [ "${page_counts[$key]}" = "${expected_pages[$key]}" ] ||
        echo "warning: $key has ${page_counts[$key]} pages, expected ${expected_pages[$key]}" >&2
done

ratio() { calc "$1 / $2" 2; }
w=44
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; best of $rounds rounds"
printf "%-${w}s %9s %9s %9s\n" "list into one PDF" "scrivola" "qpdf" "pages"
printf "%-${w}s %9s %9s %9s\n" "30 x PDF (${big_kib} KiB, $big_pages pages)" \
    "${scrivola_times[pdf30]}" "${qpdf_times[pdf30]}" "${page_counts[pdf30]}"
printf "%-${w}s %9s %9s %9s\n" "120 x PDF" \
    "${scrivola_times[pdf120]}" "${qpdf_times[pdf120]}" "${page_counts[pdf120]}"
printf "%-${w}s %9s %9s %9s\n" "T(120) / T(30)" \
    "$(ratio "${scrivola_times[pdf120]}" "${scrivola_times[pdf30]}")" \
    "$(ratio "${qpdf_times[pdf120]}" "${qpdf_times[pdf30]}")" ""
printf "%-${w}s %9s %9s %9s\n" "10 office documents" \
    "${scrivola_times[office10]}" "${qpdf_times[office10]}" "${page_counts[office10]}"
printf "%-${w}s %9s %9s %9s\n" "40 office documents" \
    "${scrivola_times[office40]}" "${qpdf_times[office40]}" "${page_counts[office40]}"
printf "%-${w}s %9s %9s %9s\n" "T(40) / T(10)" \
    "$(ratio "${scrivola_times[office40]}" "${scrivola_times[office10]}")" \
    "$(ratio "${qpdf_times[office40]}" "${qpdf_times[office10]}")" ""
echo "(seconds; qpdf merges the same PDFs, for office documents their own PDFs rendered beforehand)"

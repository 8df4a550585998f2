#!/usr/bin/env bash
# Ten documents into one PDF, measured in the same run:
#   (a) scrivola with a ten-document list file (one job per document, each
#       rendered by the render service, printed through folivoprint and
#       merged by tools.cfg), cold (no service running, fresh profile),
#       warm (the service left running by the cold run), and cold again
#       (the service stopped, its profile kept, as after an idle exit);
#   (b) LibreOffice's own batch conversion of the same ten files in one
#       soffice process, then a qpdf merge into a single PDF;
#   (c) a LibreOffice left running and driven over its UNO socket
#       (uno_convert.py, the technique of the usual conversion servers),
#       warm, then a qpdf merge;
#   (d) LibreOfficeKit alone in one process (lok_batch.cpp, compiled here),
#       the documents one after the other.
# Reports the wall times and their ratios, the cost around rendering of one
# warm document, and the service's resident memory after 10 and after 100
# conversions.
#
#   bench/batch/run.sh [BIN_DIR]
#
# BIN_DIR holds scrivola, tools.cfg and folivoprint (a build folder is
# accepted too, its bin/ is used); default: build/bin of this checkout.
# Everything runs as a private user (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
# TMPDIR in a temporary folder that is removed at the end).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/batch/common.sh"
bin="$(bench_programs run.sh "${1:-$root/build/bin}")"
bench_need run.sh soffice qpdf pdfinfo setsid python3 g++

readonly jobs=10
# Debian's python3 has the uno module; another python3 first in PATH may not.
uno_python=""
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import uno' 2>/dev/null; then
        uno_python="$candidate"
        break
    fi
done
[ -n "$uno_python" ] || { echo "run.sh: python3-uno is not installed" >&2; exit 1; }
soffice_path="$(readlink -f "$(command -v soffice)")"
lok_program="$(dirname "$soffice_path")"

work="$(mktemp -d "${TMPDIR:-/tmp}/scrivola-batch-bench.XXXXXX")"
# The private runtime folder gives the run a render service of its own.
listener=""
trap '"$bin/scrivola_render" --stop >/dev/null 2>&1 || true
      [ -z "$listener" ] || kill -- "-$listener" 2>/dev/null || true
      rm -rf "$work"' EXIT
bench_private_user "$work"
# The service notes each document's load and export times there.
export SCRIVOLA_DEBUG_LOG="$work/debug.log"
"$bin/folivoprint" --install >/dev/null

# Two copies of each example under different names, so that both
# converters see ten distinct files (LibreOffice names its outputs after
# the inputs).
mkdir -p "$work/docs" "$work/lo-out"
documents=()
for round in 1 2; do
    for example in letter.doc memo.rtf notes.txt table.xls slides.ppt; do
        copy="$work/docs/${example%.*}-$round.${example##*.}"
        cp "$root/examples/$example" "$copy"
        documents+=("$copy")
    done
done
list="$work/ten.ver"
printf '%s\n' "${documents[@]}" >"$list"

file_url() {  # percent-encodes everything but unreserved characters and '/'
    local LC_ALL=C path="$1" url="file://" c i
    for ((i = 0; i < ${#path}; i++)); do
        c="${path:i:1}"
        case "$c" in
            [A-Za-z0-9._~/-]) url+="$c" ;;
            *) url+=$(printf '%%%02X' "'$c") ;;
        esac
    done
    echo "$url"
}

# Runs scrivola on the list; sets scrivola_s.
run_scrivola() {  # output-pdf
    local start succeeded
    start=$(now)
    # setsid: no controlling terminal, so the converter never stops to ask.
    if ! setsid --wait "$bin/scrivola" -i "$list" -o "$1" >"$work/scrivola.out" 2>&1; then
        cat "$work/scrivola.out" >&2
        echo "run.sh: scrivola failed" >&2
        exit 1
    fi
    scrivola_s=$(elapsed "$start" "$(now)")
    succeeded=$(grep -c ', result=1$' "$work/scrivola.out" || true)
    [ "$succeeded" = "$jobs" ] ||
        { cat "$work/scrivola.out" >&2; echo "run.sh: $succeeded of $jobs jobs succeeded" >&2; exit 1; }
}
service_pid() { "$bin/scrivola_render" --status | sed -n 's/^running: pid \([0-9]*\),.*/\1/p'; }
service_rss_kib() { "$bin/scrivola_render" --status | sed -n 's/.* resident \([0-9]*\) KiB.*/\1/p'; }

echo "== scrivola, cold: one list file of $jobs documents into one PDF, no service running"
"$bin/scrivola_render" --status >/dev/null &&
    { echo "run.sh: a render service is already running" >&2; exit 1; }
scrivola_pdf="$work/scrivola.pdf"
run_scrivola "$scrivola_pdf"
cold_s=$scrivola_s
cold_service=$(service_pid)
[ -n "$cold_service" ] || { echo "run.sh: no render service is running after the cold run" >&2; exit 1; }

echo "== scrivola, warm: the same list with the service left running"
log_start=$(wc -l <"$work/debug.log")
run_scrivola "$work/scrivola-warm.pdf"
warm_s=$scrivola_s
[ "$(service_pid)" = "$cold_service" ] ||
    { echo "run.sh: the warm run did not use the running service" >&2; exit 1; }
fallbacks=$(grep -c 'rendering with soffice' "$work/debug.log" || true)

# Runs scrivola once per document, one after the other, in one shell that
# setsid detached from the terminal, so that the time is scrivola's alone (a
# setsid per run would add its own start to each); prints the seconds. With
# "new" each document goes into a PDF of its own in FOLDER, else all are
# appended to the PDF named.
run_one_at_a_time() {  # log new|append FOLDER-OR-PDF documents...
    setsid --wait bash -c '
        scrivola=$1 log=$2 mode=$3 target=$4
        shift 4
        LC_ALL=C
        start=$EPOCHREALTIME
        for doc in "$@"; do
            if [ "$mode" = new ]; then
                name=${doc##*/}
                "$scrivola" -i "$doc" -o "$target/${name%.*}.pdf" >>"$log" 2>&1
            else
                "$scrivola" -i "$doc" -o "$target" -p 2 >>"$log" 2>&1
            fi
        done
        awk "BEGIN{printf \"%.3f\", $EPOCHREALTIME - $start}"
    ' run-one-at-a-time "$bin/scrivola" "$@"
}

echo "== scrivola, one warm document at a time: $jobs runs appending to one PDF"
log_start=$(wc -l <"$work/debug.log")
single_s=$(run_one_at_a_time "$work/one.out" append "$work/one-by-one.pdf" "${documents[@]}")
[ "$(grep -c ', result=1$' "$work/one.out" || true)" = "$jobs" ] ||
    { cat "$work/one.out" >&2; echo "run.sh: a single-document run failed" >&2; exit 1; }
read -r rendered load_ms export_ms < <(tail -n +"$((log_start + 1))" "$work/debug.log" |
    LC_ALL=C awk '/^render service: .*: load [0-9]+ ms, export [0-9]+ ms$/ {
        n++; l += $(NF-4); e += $(NF-1) } END { printf "%d %d %d\n", n, l, e }')
[ "$rendered" = "$jobs" ] ||
    { cat "$work/debug.log" >&2; echo "run.sh: the service rendered $rendered of $jobs single documents" >&2; exit 1; }

echo "== scrivola, one warm document at a time, each into a new PDF (no merge)"
log_start=$(wc -l <"$work/debug.log")
mkdir -p "$work/separate"
separate_s=$(run_one_at_a_time "$work/separate.out" new "$work/separate" "${documents[@]}")
[ "$(grep -c ', result=1$' "$work/separate.out" || true)" = "$jobs" ] ||
    { cat "$work/separate.out" >&2; echo "run.sh: a single-document run failed" >&2; exit 1; }
read -r separate_rendered separate_load_ms separate_export_ms < <(tail -n +"$((log_start + 1))" \
    "$work/debug.log" | LC_ALL=C awk '/^render service: .*: load [0-9]+ ms, export [0-9]+ ms$/ {
        n++; l += $(NF-4); e += $(NF-1) } END { printf "%d %d %d\n", n, l, e }')
[ "$separate_rendered" = "$jobs" ] ||
    { echo "run.sh: the service rendered $separate_rendered of $jobs separate documents" >&2; exit 1; }

echo "== scrivola, cold again: the service stopped, its LibreOffice profile kept"
"$bin/scrivola_render" --stop >/dev/null
run_scrivola "$work/scrivola-cold-profile.pdf"
cold_profile_s=$scrivola_s

echo "== LibreOffice: one batch conversion of the same files, then a qpdf merge"
lo_pdf="$work/libreoffice.pdf"
start=$(now)
soffice --headless --norestore --nolockcheck \
    "-env:UserInstallation=$(file_url "$work/lo-profile")" \
    --convert-to pdf --outdir "$work/lo-out" "${documents[@]}" >"$work/soffice.out" 2>&1 ||
    { cat "$work/soffice.out" >&2; echo "run.sh: soffice failed" >&2; exit 1; }
converted=$(now)
parts=()
for doc in "${documents[@]}"; do
    part="$work/lo-out/$(basename "${doc%.*}").pdf"
    [ -s "$part" ] || { cat "$work/soffice.out" >&2; echo "run.sh: soffice did not write $part" >&2; exit 1; }
    parts+=("$part")
done
qpdf --empty --pages "${parts[@]}" -- "$lo_pdf"
finished=$(now)
lo_convert_s=$(elapsed "$start" "$converted")
lo_merge_s=$(elapsed "$converted" "$finished")
lo_s=$(elapsed "$start" "$finished")

for pdf in "$scrivola_pdf" "$lo_pdf"; do
    qpdf --check "$pdf" >/dev/null 2>&1 || { echo "run.sh: qpdf --check rejects $pdf" >&2; exit 1; }
done
scrivola_pages=$(pages "$scrivola_pdf")
lo_pages=$(pages "$lo_pdf")
[ "$scrivola_pages" = "$lo_pages" ] ||
    echo "warning: page counts differ (scrivola $scrivola_pages, LibreOffice $lo_pages)" >&2

echo "== a LibreOffice left running, driven over UNO (warm), then a qpdf merge"
mkdir -p "$work/uno-out" "$work/uno-warmup"
setsid soffice --headless --invisible --norestore --nolockcheck --nodefault \
    "-env:UserInstallation=$(file_url "$work/uno-profile")" \
    "--accept=pipe,name=scrivola-bench-$$;urp;" >"$work/uno-soffice.out" 2>&1 &
listener=$!
# The first pass starts the listener's views of the office: warm from here.
"$uno_python" "$root/bench/batch/uno_convert.py" "scrivola-bench-$$" "$work/uno-warmup" \
    "${documents[@]}" >/dev/null
start=$(now)
"$uno_python" "$root/bench/batch/uno_convert.py" "scrivola-bench-$$" "$work/uno-out" \
    "${documents[@]}" >/dev/null
uno_parts=()
for doc in "${documents[@]}"; do
    uno_parts+=("$work/uno-out/$(basename "${doc%.*}").pdf")
done
qpdf --empty --pages "${uno_parts[@]}" -- "$work/uno.pdf"
uno_s=$(elapsed "$start" "$(now)")
kill -- "-$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true
listener=""

echo "== LibreOfficeKit alone in one process, the documents one after the other"
g++ -O2 -std=c++17 -I/usr/include/LibreOfficeKit "$root/bench/batch/lok_batch.cpp" \
    -o "$work/lok_batch" -ldl
mkdir -p "$work/lok-out"
# A first run builds its profile; the second is measured.
SAL_USE_VCLPLUGIN=svp "$work/lok_batch" "$lok_program" "$work/lok-profile" "$work/lok-out" \
    "${documents[@]}" >/dev/null
start=$(now)
read -r lok_start_s lok_convert_s < <(SAL_USE_VCLPLUGIN=svp "$work/lok_batch" "$lok_program" \
    "$work/lok-profile" "$work/lok-out" "${documents[@]}")
lok_s=$(elapsed "$start" "$(now)")

echo "== render service alone: $jobs documents through scrivola_render --convert, warm"
mkdir -p "$work/direct"
start=$(now)
for doc in "${documents[@]}"; do
    "$bin/scrivola_render" --convert "$doc" "$work/direct/$(basename "${doc%.*}").pdf" >/dev/null
done
direct_s=$(elapsed "$start" "$(now)")

echo "== render service memory: a fresh service, 100 conversions"
"$bin/scrivola_render" --stop >/dev/null
conversions=0
for round in $(seq 1 10); do
    for doc in "${documents[@]}"; do
        "$bin/scrivola_render" --convert "$doc" "$work/direct/memory.pdf" >/dev/null
        conversions=$((conversions + 1))
    done
    if [ "$round" = 1 ]; then
        rss_10_kib=$(service_rss_kib)
    fi
done
rss_100_kib=$(service_rss_kib)
[ "$conversions" = 100 ] && [ -n "$rss_10_kib" ] && [ -n "$rss_100_kib" ] ||
    { echo "run.sh: the memory run did not complete" >&2; exit 1; }

ratio() { calc "$1 / $2" 2; }
single_ms=$(calc "$single_s * 1000 / $jobs" 0)
load_avg_ms=$(calc "$load_ms / $jobs" 0)
export_avg_ms=$(calc "$export_ms / $jobs" 0)
direct_avg_ms=$(calc "$direct_s * 1000 / $jobs" 0)
rest_ms=$(calc "$single_ms - $load_avg_ms - $export_avg_ms" 0)
separate_ms=$(calc "$separate_s * 1000 / $jobs" 0)
separate_rest_ms=$(calc "$separate_ms - ($separate_load_ms + $separate_export_ms) / $jobs" 0)
workers=$("$bin/scrivola_render" --status | sed -n 's/.*, workers \([0-9 ()a-z]*\), .*/\1/p' | wc -w)

w=56
echo
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; render workers: ${SCRIVOLA_RENDER_WORKERS:-default}"
printf "%-${w}s %9s\n" "measure ($jobs documents, one PDF)" "seconds"
printf "%-${w}s %9s   (%s pages)\n" "scrivola, list file, cold (no service)" "$cold_s" "$scrivola_pages"
printf "%-${w}s %9s\n" "scrivola, list file, warm (service running)" "$warm_s"
printf "%-${w}s %9s\n" "scrivola, list file, cold (no service, old profile)" "$cold_profile_s"
printf "%-${w}s %9s   (%s pages)\n" "LibreOffice batch + qpdf merge" "$lo_s" "$lo_pages"
printf "%-${w}s %9s\n" "  of which soffice --convert-to" "$lo_convert_s"
printf "%-${w}s %9s\n" "  of which qpdf merge" "$lo_merge_s"
printf "%-${w}s %9s\n" "LibreOffice listener over UNO, warm, + qpdf merge" "$uno_s"
printf "%-${w}s %9s\n" "LibreOfficeKit alone, one process, all in" "$lok_s"
printf "%-${w}s %9s\n" "  of which start" "$lok_start_s"
printf "%-${w}s %9s\n" "  of which the conversions" "$lok_convert_s"
printf "%-${w}s %9s\n" "render service alone, $jobs x scrivola_render --convert" "$direct_s"
echo
printf "%-${w}s %9s\n" "ratio warm / UNO listener (target <= 0.75)" "$(ratio "$warm_s" "$uno_s")"
printf "%-${w}s %9s\n" "ratio cold / LibreOffice batch (target <= 1.0)" "$(ratio "$cold_s" "$lo_s")"
printf "%-${w}s %9s\n" "ratio cold (old profile) / LibreOffice batch" "$(ratio "$cold_profile_s" "$lo_s")"
printf "%-${w}s %9s\n" "ratio warm / LibreOfficeKit alone (conversions)" "$(ratio "$warm_s" "$lok_convert_s")"
echo
printf "%-${w}s %9s\n" "one warm document at a time (average)" "ms"
printf "%-${w}s %9s\n" "scrivola run, all in (-p 2 into one PDF)" "$single_ms"
printf "%-${w}s %9s\n" "  LibreOfficeKit load" "$load_avg_ms"
printf "%-${w}s %9s\n" "  LibreOfficeKit PDF export" "$export_avg_ms"
printf "%-${w}s %9s\n" "  the rest (start, client, printer, wait, toolkit, merge)" "$rest_ms"
printf "%-${w}s %9s\n" "scrivola run, all in, into a new PDF (no merge)" "$separate_ms"
printf "%-${w}s %9s\n" "  the rest besides load and export (start ... wait)" "$separate_rest_ms"
printf "%-${w}s %9s\n" "render service round trip (--convert)" "$direct_avg_ms"
printf "%-${w}s %9s\n" "documents rendered by the soffice fallback" "$fallbacks"
echo
printf "%-${w}s %9s\n" "render service resident memory ($workers workers)" "KiB"
printf "%-${w}s %9s\n" "  after 10 conversions" "$rss_10_kib"
printf "%-${w}s %9s\n" "  after 100 conversions" "$rss_100_kib"
printf "%-${w}s %9s\n" "  ratio 100 / 10" "$(ratio "$rss_100_kib" "$rss_10_kib")"

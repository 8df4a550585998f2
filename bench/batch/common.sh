# Sourced by run.sh and scale.sh: the programs under test, the tools the
# peers need, a private user for the run, and the clock.

# The folder with scrivola, tools.cfg, folivoprint and scrivola_render: DIR,
# or its bin/ when DIR is a build folder. Ends the script when one is missing.
bench_programs() {
    local script="$1" dir="$2" tool
    if [ ! -f "$dir/scrivola" ] && [ -f "$dir/bin/scrivola" ]; then
        dir="$dir/bin"
    fi
    dir="$(cd "$dir" 2>/dev/null && pwd)" || { echo "$script: no folder $2" >&2; exit 1; }
    for tool in scrivola tools.cfg folivoprint scrivola_render; do
        if [ ! -f "$dir/$tool" ] || [ ! -x "$dir/$tool" ]; then
            echo "$script: $dir/$tool is missing; build it first" >&2
            exit 1
        fi
    done
    echo "$dir"
}

# Ends the script unless every TOOL is installed.
bench_need() {
    local script="$1" tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$script: $tool is not installed" >&2; exit 1; }
    done
}

# HOME, the XDG folders and TMPDIR inside WORK, so the run has a render
# service and LibreOffice profiles of its own; the service's settings that
# tests and users may have set are left out.
bench_private_user() {
    local work="$1" name
    for name in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR; do
        mkdir -p "$work/$name"
        export "$name=$work/$name"
    done
    chmod 700 "$XDG_RUNTIME_DIR"
    unset SCRIVOLA_OPEN_COMMAND SCRIVOLA_LOK_PROGRAM_DIR SCRIVOLA_RENDER_IDLE_SECONDS \
        SCRIVOLA_RENDER_TIMEOUT_MS SCRIVOLA_RENDER_MAX_DOCUMENTS SCRIVOLA_RENDER_MAX_RSS_MB
}

# Arithmetic in the C locale: EPOCHREALTIME and awk follow LC_NUMERIC.
now() { local LC_ALL=C; echo "$EPOCHREALTIME"; }
calc() { LC_ALL=C awk "BEGIN{printf \"%.${2:-2}f\", $1}"; }
elapsed() { calc "$2 - $1"; }
pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }

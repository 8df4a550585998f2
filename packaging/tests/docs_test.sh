#!/bin/sh
# The manual pages and the desktop entry: they format without warnings,
# validate, and document every option the programs take.
#
#   docs_test.sh PACKAGING_SOURCE_DIR
set -eu
packaging=$1
. "$(dirname "$0")/test_support.sh"
enter_private_folder

for page in "$packaging"/man/*.1; do
    name=$(basename "$page")
    warnings=$(groff -t -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "$name formats with warnings: $warnings"
    for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
        grep -q "^\.SH \"*$section" "$page" || fail "$name has no $section section"
    done
done

# Each option as the page writes it (roff escapes a minus as \-).
expect_documented() {  # page option...
    page="$packaging/man/$1"
    shift
    for option in "$@"; do
        grep -qF -- "$option" "$page" || fail "$(basename "$page") does not document $option"
    done
}
expect_documented scrivola.1 '\-i' '\-o' '\-j' '\-t' '\-a' '\-k' '\-p' '\-V' '\-?' \
    '\-w' '\-h' '\-b' '\-z' '\-c' '\-q' '\-r' '\-v' "EXIT STATUS" "COLLISION MODES" \
    XDG_CONFIG_HOME SCRIVOLA_OPEN_COMMAND SCRIVOLA_DEBUG_LOG SCRIVOLA_SYSTEM_PRINTERS
expect_documented folivoprint.1 '\-\-install' '\-\-uninstall' '\-\-system' '\-\-status' \
    '\-\-help' "EXIT STATUS" XDG_CONFIG_HOME SCRIVOLA_OPEN_COMMAND SCRIVOLA_DEBUG_LOG \
    SCRIVOLA_SYSTEM_PRINTERS
expect_documented tools.cfg.1 '\-i' '\-o' '\-t' '\-a' '\-s' '\-k' '\-*' '1|0|' "EXIT STATUS"
expect_documented scrivola_win.1 '\-\-screenshot' XDG_CONFIG_HOME SCRIVOLA_OPEN_COMMAND \
    SCRIVOLA_DEBUG_LOG
expect_documented scrivola_render.1 '\-\-status' '\-\-stop' '\-\-convert' '\-\-serve' \
    '\-\-version' "EXIT STATUS" XDG_RUNTIME_DIR SCRIVOLA_RENDER_IDLE_SECONDS
expect_documented pdfcrypt.1 '\-\-passwords\-from\-stdin' '\-\-version' "EXIT STATUS"
for page in scrivola folivoprint tools.cfg scrivola_win; do
    expect_documented $page.1 '\-\-version'
done

desktop="$packaging/org.example.scrivola.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=scrivola_win %F' "$desktop" ||
    fail "the desktop entry does not hand its documents to scrivola_win"

# "Open with" works only for types the system knows by that name (or as an
# alias of one).
mime_types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n')
[ -n "$mime_types" ] || fail "the desktop entry names no document types"
for type in $mime_types; do
    grep -qxF "$type" /usr/share/mime/types || grep -q "^$type " /usr/share/mime/aliases ||
        fail "shared-mime-info does not know $type, which the desktop entry names"
done

metainfo="$packaging/org.example.scrivola.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "the AppStream metadata is not valid"
grep -qF '<launchable type="desktop-id">org.example.scrivola.desktop</launchable>' "$metainfo" ||
    fail "the AppStream metadata does not name the desktop entry"
for binary in scrivola scrivola_win folivoprint scrivola_render pdfcrypt; do
    grep -qF "<binary>$binary</binary>" "$metainfo" || fail "the AppStream metadata lacks $binary"
done

echo "manual pages and desktop entry ok"

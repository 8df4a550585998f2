#!/bin/sh
# Every program answers --version with its name and the project's version on
# standard output and exit status 0; the front end without a display.
#
#   version_test.sh VERSION
set -eu
version=$1
. "$(dirname "$0")/test_support.sh"
enter_private_folder
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

for program in scrivola scrivola_win folivoprint tools.cfg pdfcrypt scrivola_render; do
    path="$SCRIVOLA_BIN_DIR/$program"
    [ -x "$path" ] || fail "$path is not built"
    status=0
    answer=$("$path" --version 2> "$work/errors") || status=$?
    [ "$status" -eq 0 ] || fail "$program --version ended with status $status: $(cat "$work/errors")"
    [ "$answer" = "$program $version" ] || fail "$program --version said '$answer'"
    [ ! -s "$work/errors" ] || fail "$program --version wrote to standard error: $(cat "$work/errors")"
done
echo "every program tells its version"

#!/usr/bin/env bash
# Writes the gzip'ed manual page of PROGRAM from what the built PROGRAM prints for
# --help, and for a tool with commands what every command prints, so that the page
# cannot drift from the program.
#   make-manpage.sh OUT.1.gz PROGRAM VERSION INCLUDE.h2m
# INCLUDE.h2m holds what --help does not say: the NAME line and SEE ALSO.
# (make-manpage.sh --full-help PROGRAM prints the text the page is made from.)
set -euo pipefail

if [ "$1" = "--full-help" ]; then
    program=$2
    name=$(basename "$program")
    help=$("$program" --help)
    # The first line is the usage line in whatever language: help2man knows it by
    # its English word.
    printf '%s\n' "$help" | sed '1s/^[^ ]*:  *\([a-z]\)/Usage: \1/'
    # A command is a line "  name  ..." of the general help; each has its own --help.
    for command in $(printf '%s\n' "$help" | sed -n 's/^  \([a-z][a-z0-9-]*\)  .*/\1/p'); do
        printf '\n%s %s:\n' "$name" "$command"
        "$program" "$command" --help | sed '1s/^/  /;2,$s/^/        /'
    done
    exit 0
fi

out=$1
program=$2
version=$3
include=$4
name=$(basename "$program")

# help2man takes any output; a failing --help must fail the build instead.
bash "$0" --full-help "$program" >/dev/null
page="${out%.gz}"
# The texts are UTF-8.
help2man --no-info --locale=C.UTF-8 --section=1 --version-string="$name $version" \
    --include="$include" --output="$page" "bash '$0' --full-help '$program'"
# Compressed the way Debian wants it: best compression, no name or time stamp.
gzip -9nf "$page"

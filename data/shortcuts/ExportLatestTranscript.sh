#!/bin/sh
# Exports the newest transcript of the running Corvane as a note into the
# notes vault (or into the folder given with --to) and prints the note's path.
exec corvane export --last "$@"

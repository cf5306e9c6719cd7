#!/bin/sh
# Searches the library of the running Corvane: one "<id><TAB><title>" line
# per transcript, best match first.
if [ "$#" -eq 0 ]; then
    echo "usage: $0 <words to search for>" >&2
    exit 64
fi
exec corvane search "$*"

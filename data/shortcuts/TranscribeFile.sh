#!/bin/sh
# Transcribes an audio or video file with the running Corvane and prints the
# new transcript's id and title once it is done.
if [ "$#" -ne 1 ]; then
    echo "usage: $0 <audio or video file>" >&2
    exit 64
fi
exec corvane transcribe "$1"

#!/bin/sh
# Opens Corvane's Home for a new voice memo, titled with the words given.
if [ "$#" -eq 0 ]; then
    exec corvane new-voice-memo
fi
exec corvane new-voice-memo "$*"

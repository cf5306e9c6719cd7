#!/bin/sh
# Shows the newest transcript in the running Corvane, asked over D-Bus: the
# same call any program on the session bus can make.
exec gdbus call --session --dest com.norrik.Corvane \
    --object-path /com/norrik/Corvane/Automation \
    --method com.norrik.Corvane.Automation.OpenLastTranscript

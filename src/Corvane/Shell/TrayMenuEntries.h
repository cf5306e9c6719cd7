#pragma once

// The status icon's menu as a list of entries, built from what it shows at
// one moment. From top to bottom:
//  - while meetings are recorded or transcribed: the "In Progress" title,
//    then per meeting a line with its title, platform and running time since
//    it started, and its "Stop" entry; a separator;
//  - the record entry ("Start Recording", enabled only with a speech model
//    installed; "Recording…" and "Transcribing…" disabled while the tray's
//    own capture runs), "Stop and Transcribe" while it records, the last
//    run's failure after a failed one, and the no-model hint when no speech
//    model is installed; a separator;
//  - the "Recent" title and the four newest recordings ("title · when"), or
//    the empty text; a separator;
//  - "Open Corvane", "Show Live Captions" and "Quick Dictate" (where the app
//    has them), "Settings…" and "Quit Corvane", with their key hints.
// The key hints of recording, live captions and quick dictate are the global
// chords the app listens for (none while a chord is not heard); the others
// are the main window's own keys. Every text goes through the translations.
// A menu entry cannot hold a live timer or a button beside a label, so a
// meeting's time is text that the controller rebuilds every second and its
// Stop is an entry of its own. Texts that only label (titles, meeting
// lines, a failure) are disabled entries.

#include "Corvane/AppState/ActiveRecordingDescriptor.h"
#include "Corvane/Shell/TrayCapture.h"
#include "Corvane/Shell/TrayLibrary.h"
#include "Platform/Tray/TrayMenuItem.h"

#include <QDateTime>
#include <QList>

#include <optional>
#include <vector>

namespace Corvane {

namespace TrayMenuEntries {

enum Entry {
    inProgressTitle = 1,
    separatorAfterMeetings,
    record,
    stopCapture,
    captureFailure,
    noModelHint,
    separatorBeforeRecents,
    recentTitle,
    recentEmpty,
    separatorBeforeActions,
    openMainWindow,
    liveCaptions,
    quickDictate,
    settings,
    quit,
    // Meeting i: its line is meetingBase + 2i, its Stop the next id.
    meetingBase = 100,
    // Recent recording i.
    recentBase = 200,
};

inline int meetingLine(int index)
{
    return meetingBase + 2 * index;
}
inline int meetingStop(int index)
{
    return meetingBase + 2 * index + 1;
}
inline int recent(int index)
{
    return recentBase + index;
}
// The meeting whose Stop `id` is, or none.
std::optional<int> meetingOfStop(int id, int meetingCount);
// The recent recording `id` opens, or none.
std::optional<int> recentOf(int id, int recentCount);

struct Snapshot
{
    QList<ActiveRecordingDescriptor> meetings; // meeting-mode captures, in the coordinator's order
    QDateTime now;
    TrayCapture::State capture = TrayCapture::State::ready;
    bool canRecord = true;  // the app can make a capture pipeline
    QString captureFailure; // the last run's failure, if it failed
    // Another capture (a memo in the booth, a meeting) holds the microphone:
    // the menu cannot start one of its own.
    bool microphoneBusy = false;
    bool hasInstalledModel = false;
    std::vector<TrayRecentRecording> recents;
    bool liveCaptions = false;
    bool quickDictate = false;
    bool settings = true; // enabled when the app can open its settings
    // The global chords heard now, in the portable key-sequence form
    // ("Shift+Meta+R"); empty: no hint.
    QString recordKeys;
    QString liveCaptionsKeys;
    QString quickDictateKeys;
};

std::vector<TrayMenuItem> build(const Snapshot &snapshot);

// "Weekly sync — Zoom · 12:05"; the untitled and unknown-platform texts
// stand in for empty ones, and the time never goes below 0:00.
QString meetingLineText(const ActiveRecordingDescriptor &meeting, const QDateTime &now);
// "Standup notes · 5 minutes ago"; "Untitled recording" for an empty title.
QString recentText(const TrayRecentRecording &recording, const QDateTime &now);
// What the icon says to a screen reader: the meeting count while meetings
// run, else the app's name.
QString accessibilityLabel(int meetingCount);

} // namespace TrayMenuEntries

} // namespace Corvane

/*
 * Builds the tray menu as a flat list of items from one snapshot, and maps the ids of clicked
 * items back to meetings and recent recordings. build() runs four section builders in menu order,
 * all appending to the same vector; the meetings section adds nothing when there are none. Single
 * entries have fixed ids, while meetings and recents compute theirs from an index, so the header's
 * id functions and the decoders here must change together. Nothing is kept between calls, and the
 * current time comes in with the snapshot.
 */
#include "Corvane/Shell/TrayMenuEntries.h"

#include "Platform/RelativeWhen.h"
#include "Platform/TextFormat.h"

namespace Corvane::TrayMenuEntries {

namespace {

// The item's fields are set by position: id, text, enabled, separator, shortcut. A label is an
// ordinary item that is not enabled.
TrayMenuItem label(int id, const QString &text)
{
    return {id, text, false, false, {}};
}

TrayMenuItem action(int id, const QString &text, bool enabled = true, const QString &shortcut = {})
{
    return {id, text, enabled, false, shortcut};
}

TrayMenuItem separator(int id)
{
    return {id, {}, true, true, {}};
}

void addMeetings(std::vector<TrayMenuItem> &menu, const Snapshot &snapshot)
{
    if (snapshot.meetings.isEmpty())
        return;
    //% "In Progress"
    menu.push_back(label(inProgressTitle, qtTrId("menubar.inProgress.sectionTitle")));
    // Each meeting takes two ids: 100 and 101 for the first, 102 and 103 for the second. Fifty
    // meetings would fill the range up to 199, just before the recents begin at 200.
    for (int i = 0; i < snapshot.meetings.size(); ++i) {
        menu.push_back(label(meetingLine(i), meetingLineText(snapshot.meetings.at(i), snapshot.now)));
        //% "Stop"
        menu.push_back(action(meetingStop(i), qtTrId("menubar.inProgress.button.stop")));
    }
    menu.push_back(separator(separatorAfterMeetings));
}

void addRecordControl(std::vector<TrayMenuItem> &menu, const Snapshot &snapshot)
{
    switch (snapshot.capture) {
    case TrayCapture::State::ready:
        // Leaves the switch before the start entry and the failure label are added, so the id
        // record appears only once in the menu and an earlier failure is not shown meanwhile.
        if (snapshot.microphoneBusy) {
            //% "Another recording is using the microphone"
            menu.push_back(action(record, qtTrId("menubar.record.microphoneBusy"), false));
            break;
        }
        //% "Start Recording"
        menu.push_back(action(record, qtTrId("menubar.record.startRecording"),
                              snapshot.canRecord && snapshot.hasInstalledModel, snapshot.recordKeys));
        if (!snapshot.captureFailure.isEmpty())
            //% "Recording failed"
            menu.push_back(
                label(captureFailure,
                      QStringLiteral("%1: %2").arg(qtTrId("menubar.record.failed"), snapshot.captureFailure)));
        break;
    case TrayCapture::State::recording:
        //% "Recording…"
        menu.push_back(action(record, qtTrId("menubar.record.recording"), false));
        //% "Stop and Transcribe"
        menu.push_back(action(stopCapture, qtTrId("menubar.record.stop"), true, snapshot.recordKeys));
        break;
    case TrayCapture::State::transcribing:
        //% "Transcribing…"
        menu.push_back(action(record, qtTrId("menubar.record.transcribing"), false));
        break;
    }
    // Outside the switch, so the hint appears in every capture state, also while another capture
    // holds the microphone.
    if (!snapshot.hasInstalledModel)
        //% "No speech model installed — open Settings to download one"
        menu.push_back(action(noModelHint, qtTrId("menubar.noModel.hint")));
    menu.push_back(separator(separatorBeforeRecents));
}

void addRecents(std::vector<TrayMenuItem> &menu, const Snapshot &snapshot)
{
    //% "Recent"
    menu.push_back(label(recentTitle, qtTrId("menubar.recent.title")));
    if (snapshot.recents.empty()) {
        //% "No recordings yet"
        menu.push_back(label(recentEmpty, qtTrId("menubar.recent.empty")));
    }
    for (int i = 0; i < int(snapshot.recents.size()); ++i)
        menu.push_back(action(recent(i), recentText(snapshot.recents.at(i), snapshot.now)));
    menu.push_back(separator(separatorBeforeActions));
}

void addActions(std::vector<TrayMenuItem> &menu, const Snapshot &snapshot)
{
    //% "Open Corvane"
    menu.push_back(action(openMainWindow, qtTrId("menubar.action.openMainWindow")));
    if (snapshot.liveCaptions)
        //% "Show Live Captions"
        menu.push_back(action(liveCaptions, qtTrId("menubar.action.liveCaptions"), true, snapshot.liveCaptionsKeys));
    if (snapshot.quickDictate)
        //% "Quick Dictate"
        menu.push_back(action(quickDictate, qtTrId("menubar.action.quickDictate"), true, snapshot.quickDictateKeys));
    //% "Settings…"
    menu.push_back(action(settings, qtTrId("menubar.action.settings"), snapshot.settings, QStringLiteral("Ctrl+,")));
    //% "Quit Corvane"
    menu.push_back(action(quit, qtTrId("menubar.action.quit"), true, QStringLiteral("Ctrl+Q")));
}

} // namespace

std::optional<int> meetingOfStop(int id, int meetingCount)
{
    // A Stop has an odd offset from meetingBase: 103 has offset 3 and gives index 1, while 102 is
    // a meeting's text line and gives none. The upper bound keeps out the recents, whose ids can
    // have odd offsets too, such as 201.
    if (id < meetingBase || id >= recentBase || (id - meetingBase) % 2 != 1)
        return std::nullopt;
    const int index = (id - meetingBase) / 2;
    // Checked against the count the caller has on show, so a returned index can be used on that
    // list directly.
    return index < meetingCount ? std::optional<int>(index) : std::nullopt;
}

std::optional<int> recentOf(int id, int recentCount)
{
    // Id 202 gives index 2, which needs at least three recents; an id below 200 gives a negative
    // index and so none.
    const int index = id - recentBase;
    return index >= 0 && index < recentCount ? std::optional<int>(index) : std::nullopt;
}

std::vector<TrayMenuItem> build(const Snapshot &snapshot)
{
    std::vector<TrayMenuItem> menu;
    addMeetings(menu, snapshot);
    addRecordControl(menu, snapshot);
    addRecents(menu, snapshot);
    addActions(menu, snapshot);
    return menu;
}

// A missing platform and an empty one both take the fallback text: value_or() turns the missing
// one into an empty string before the test, and the optional is dereferenced only when it holds
// text.
QString meetingLineText(const ActiveRecordingDescriptor &meeting, const QDateTime &now)
{
    //% "Untitled meeting"
    const QString title = meeting.title.isEmpty() ? qtTrId("meetings.onAir.untitled") : meeting.title;
    //% "Meeting"
    const QString platform = meeting.platform.value_or(QString()).isEmpty()
        ? qtTrId("menubar.inProgress.platform.fallback")
        : *meeting.platform;
    // A start 725,000 ms before now gives 725.0 seconds, the 12:05 of the header's example. A
    // meeting without a valid start counts as zero seconds.
    const double seconds = meeting.startedAt.isValid() ? double(meeting.startedAt.msecsTo(now)) / 1000.0 : 0.0;
    return QStringLiteral("%1 \u2014 %2 \u00B7 %3").arg(title, platform, durationText(seconds));
}

QString recentText(const TrayRecentRecording &recording, const QDateTime &now)
{
    //% "Untitled recording"
    const QString title = recording.title.isEmpty() ? qtTrId("menubar.recent.untitled") : recording.title;
    const QString when = RelativeWhen(now).text(recording.createdAt);
    // Without a time text the title stands alone, so no separator dot is left dangling.
    return when.isEmpty() ? title : QStringLiteral("%1 \u00B7 %2").arg(title, when);
}

QString accessibilityLabel(int meetingCount)
{
    // The count is passed to qtTrId() so that the translation can fill in %n and choose the plural
    // form.
    if (meetingCount > 0)
        //% "%n meeting(s) in progress"
        return qtTrId("menubar.inProgress.icon.a11y", meetingCount);
    //% "Corvane"
    return qtTrId("menubar.title");
}

} // namespace Corvane::TrayMenuEntries

#pragma once

// Application-wide notices handed from one part of the app to every screen
// and service that listens. More cases join as their producers are built.

#include "Recording/Meetings/MeetingLifecycleEvent.h"

#include <QString>

#include <variant>

namespace Corvane {

struct AppEvent
{
    // A transcript from the full pipeline (a menu-bar recording, a watched
    // file) was stored.
    struct RecordingFinished
    {
        bool operator==(const RecordingFinished &) const = default;
    };

    // A step of a meeting capture, re-posted from the meeting lifecycle.
    struct MeetingLifecycle
    {
        MeetingLifecycleEvent event;
        bool operator==(const MeetingLifecycle &) const = default;
    };

    // Open the settings window at a pane (its category's raw value, such as
    // "localModels").
    struct OpenSettings
    {
        QString category;
        bool operator==(const OpenSettings &) const = default;
    };

    using Payload = std::variant<RecordingFinished, MeetingLifecycle, OpenSettings>;
    Payload payload;

    static AppEvent recordingFinished() { return {RecordingFinished{}}; }
    static AppEvent meetingLifecycle(MeetingLifecycleEvent event) { return {MeetingLifecycle{std::move(event)}}; }
    static AppEvent openSettings(QString category) { return {OpenSettings{std::move(category)}}; }

    template<typename Case>
    const Case *as() const
    {
        return std::get_if<Case>(&payload);
    }

    bool operator==(const AppEvent &) const = default;
};

} // namespace Corvane

#pragma once

// Application-wide notices handed from one part of the app to every screen
// and service that listens. More cases join as their producers are built.

#include "Corvane/AppState/SettingsCategory.h"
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

    // Open the settings window at a pane: the raw value stored under
    // "settings.lastCategory" (a category's, or the suffix of a pane's
    // "settings." route).
    struct OpenSettings
    {
        QString category;
        bool operator==(const OpenSettings &) const = default;
    };

    // Open the settings window at the local speech models, drawing attention
    // to one variant (the pane itself reads the id).
    struct OpenLocalModelsForVariant
    {
        QString variantID;
        bool operator==(const OpenLocalModelsForVariant &) const = default;
    };

    // Live captions may open: open the captions window.
    struct OpenLiveCaptionsWindow
    {
        bool operator==(const OpenLiveCaptionsWindow &) const = default;
    };
    // A prerequisite of live captions is missing: open its window, which
    // reads the launcher's pending context.
    struct OpenLiveCaptionsPrereqWindow
    {
        bool operator==(const OpenLiveCaptionsPrereqWindow &) const = default;
    };
    struct DismissLiveCaptionsPrereqWindow
    {
        bool operator==(const DismissLiveCaptionsPrereqWindow &) const = default;
    };

    // Open the quick-dictate window (its launcher captured the target first).
    struct OpenQuickDictateWindow
    {
        bool operator==(const OpenQuickDictateWindow &) const = default;
    };
    // A prerequisite of quick dictate is missing: open its window, which
    // reads the launcher's pending context.
    struct OpenQuickDictatePrereqWindow
    {
        bool operator==(const OpenQuickDictatePrereqWindow &) const = default;
    };
    struct DismissQuickDictatePrereqWindow
    {
        bool operator==(const DismissQuickDictatePrereqWindow &) const = default;
    };

    using Payload = std::variant<RecordingFinished, MeetingLifecycle, OpenSettings, OpenLocalModelsForVariant,
                                 OpenLiveCaptionsWindow, OpenLiveCaptionsPrereqWindow, DismissLiveCaptionsPrereqWindow,
                                 OpenQuickDictateWindow, OpenQuickDictatePrereqWindow, DismissQuickDictatePrereqWindow>;
    Payload payload;

    static AppEvent recordingFinished() { return {RecordingFinished{}}; }
    static AppEvent meetingLifecycle(MeetingLifecycleEvent event) { return {MeetingLifecycle{std::move(event)}}; }
    static AppEvent openSettings(SettingsCategory category)
    {
        return {OpenSettings{SettingsCategories::rawValue(category)}};
    }
    static AppEvent openSettingsPane(QString raw) { return {OpenSettings{std::move(raw)}}; }
    static AppEvent openLocalModelsForVariant(QString variantID)
    {
        return {OpenLocalModelsForVariant{std::move(variantID)}};
    }
    static AppEvent openLiveCaptionsWindow() { return {OpenLiveCaptionsWindow{}}; }
    static AppEvent openLiveCaptionsPrereqWindow() { return {OpenLiveCaptionsPrereqWindow{}}; }
    static AppEvent dismissLiveCaptionsPrereqWindow() { return {DismissLiveCaptionsPrereqWindow{}}; }
    static AppEvent openQuickDictateWindow() { return {OpenQuickDictateWindow{}}; }
    static AppEvent openQuickDictatePrereqWindow() { return {OpenQuickDictatePrereqWindow{}}; }
    static AppEvent dismissQuickDictatePrereqWindow() { return {DismissQuickDictatePrereqWindow{}}; }

    template<typename Case>
    const Case *as() const
    {
        return std::get_if<Case>(&payload);
    }

    bool operator==(const AppEvent &) const = default;
};

} // namespace Corvane

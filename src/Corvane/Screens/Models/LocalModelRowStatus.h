#pragma once

#include <QString>

namespace Corvane {

// The state of one speech-model row as the picker, the onboarding step and
// the local-models pane show it.
struct LocalModelRowStatus
{
    // interrupted: not installed, a download broke and its bytes wait for a resume.
    enum class Kind { notInstalled, downloading, installed, needsRedownload, interrupted };

    Kind kind = Kind::notInstalled;
    double progress = 0.0;  // downloading: the fraction done
    bool isDefault = false; // installed, needsRedownload
    QString subbundle;      // needsRedownload: "AudioEncoder", "MelSpectrogram" or "TextDecoder"
    QString reason;         // needsRedownload: the integrity reason word
    QString transfer{};     // downloading: "4.2 MB/s · 3 min left", empty while unknown

    static LocalModelRowStatus downloading(double fraction, QString transfer = {})
    {
        return {Kind::downloading, fraction, false, {}, {}, std::move(transfer)};
    }
    static LocalModelRowStatus installed(bool isDefault) { return {Kind::installed, 0.0, isDefault, {}, {}}; }
    static LocalModelRowStatus interrupted() { return {Kind::interrupted, 0.0, false, {}, {}, {}}; }

    // The name QML matches on: "notInstalled", "downloading", "installed",
    // "needsRedownload", "interrupted".
    QString name() const;

    bool operator==(const LocalModelRowStatus &) const = default;
};

} // namespace Corvane

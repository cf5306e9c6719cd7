#pragma once

// The live-captions pane of the settings: the streaming model captions use
// ("auto", or an installed English model) and how the captions window looks
// (font size, opacity, speaker names, layout, always on top). Each control
// writes its setting at once and nothing else; the captions window and the
// streaming-engine selection read them when they need them.
//
// models (roles "variantId", "title"): "auto" first, then the installed
// models whose variant id contains ".en", by display name (plain text
// order, equal names in the store's order); loaded when the pane appears, so
// until then, or when the store fails, only "auto" is offered. A stored
// model that is not listed stays stored (nothing is selected).
//
// Stored values that name no choice read as the default and stay stored
// until the user picks one. Main thread.

#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class ModelStore;
class UserDefaults;

class LiveCaptionsSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    Q_PROPERTY(QString streamingModel READ streamingModel WRITE setStreamingModel NOTIFY settingsChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *models READ models CONSTANT FINAL)
    // Whether an English model is installed (otherwise the pane says to install one).
    Q_PROPERTY(bool hasEnglishModels READ hasEnglishModels NOTIFY hasEnglishModelsChanged FINAL)
    // 0 to 1; writes are kept in range and put on the 0.05 grid.
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY settingsChanged FINAL)
    // "s", "m", "l" or "xl"; anything else stored reads as "l".
    Q_PROPERTY(QString fontSize READ fontSize WRITE setFontSize NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool showSpeakerNames READ showSpeakerNames WRITE setShowSpeakerNames NOTIFY settingsChanged FINAL)
    // "default", "compact" or "tall"; anything else stored reads as "default".
    Q_PROPERTY(QString layout READ layout WRITE setLayout NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool alwaysOnTop READ alwaysOnTop WRITE setAlwaysOnTop NOTIFY settingsChanged FINAL)

public:
    LiveCaptionsSettingsViewModel(UserDefaults &defaults, ModelStore &models, QObject *parent = nullptr);

    QString streamingModel() const;
    void setStreamingModel(const QString &variant);
    RowListModel *models() { return &m_models; }
    bool hasEnglishModels() const { return m_hasEnglishModels; }
    double opacity() const;
    void setOpacity(double opacity);
    QString fontSize() const;
    void setFontSize(const QString &size);
    bool showSpeakerNames() const;
    void setShowSpeakerNames(bool show);
    QString layout() const;
    void setLayout(const QString &layout);
    bool alwaysOnTop() const;
    void setAlwaysOnTop(bool onTop);

    // The pane was shown: loads the installed English models.
    Q_INVOKABLE void appear();

Q_SIGNALS:
    void settingsChanged();
    void hasEnglishModelsChanged();

private:
    struct Model
    {
        QString variantId;
        QString displayName;
    };
    void setModels(std::vector<Model> installed);

    UserDefaults &m_defaults;
    ModelStore &m_store;
    RowListModel m_models;
    bool m_hasEnglishModels = false;
};

} // namespace Corvane

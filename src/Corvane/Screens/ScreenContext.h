#pragma once

// What a screen's view model may be given: the services of the running
// application (or of the demo, in previews and tests), built once from the
// service container and handed to each row's view-model maker. View models
// keep their narrow constructors; a maker picks from here what one needs.
// Everything referenced outlives every screen. Add a member when a screen
// needs a service that is not here yet (and fill it where the context is
// made, Corvane/App/ScreenEnvironment.cpp).

#include <memory>

namespace Corvane {

class AppCoordinator;
class AppEventBus;
class EmbeddingService;
class LexicalSearchService;
class ModelContainer;
class PermissionsService;
class PulseContext;
class ScreenNavigator;
class UserDefaults;
class VaultChatService;

struct ScreenContext
{
    UserDefaults &defaults;
    // The library; screens read and write through its main context.
    ModelContainer &store;
    AppCoordinator &coordinator;
    ScreenNavigator &navigator;
    AppEventBus &events;

    EmbeddingService &embeddings;
    VaultChatService &vaultChat;

    PermissionsService &permissions;
    // The audio server's connection; null where there is none (the demo).
    std::shared_ptr<PulseContext> pulse;
};

} // namespace Corvane

#pragma once

#include "Platform/Store/ModelContainer.h"

#include <memory>
#include <optional>

namespace Corvane {

// Builds the store containers. The schema is the current version's and is
// shared by every container of the process.
class ModelContainerFactory
{
public:
    static const Schema &schema();

    // "Corvane.sqlite" in the app's data folder (created with its parents,
    // private to the user; the store file itself is 0600).
    // Throws StoreError when the folder cannot exist (a file named "Corvane"
    // in the way) or the store cannot be opened or migrated; the file is then
    // left untouched, and the caller decides what to do (no fallback here).
    // Embeddings and translations of transcripts that no longer exist are
    // swept on open.
    // checked: the store file passed ModelContainer::checkIntegrity() a
    // moment ago, so opening does not check it again (nothing: it does).
    static std::unique_ptr<ModelContainer>
    makePersistentContainer(const std::optional<ModelContainer::Integrity> &checked = std::nullopt);
    static QString storePath();

    // An empty store in memory, private to the container.
    static std::unique_ptr<ModelContainer> makeInMemoryContainer();
    // The in-memory container, or the program stops: for design-time use only.
    static std::unique_ptr<ModelContainer> makePreviewContainer();

    // Deletes embedding rows whose transcript no longer exists; returns how many.
    static int sweepOrphanedEmbeddings(ModelContainer &container);
    // Deletes translated copies (with their segments) whose source transcript
    // no longer exists, left by versions that kept them; returns how many.
    // Logs and returns 0 when the store cannot be read or written.
    static int sweepOrphanedTranslations(ModelContainer &container);
};

} // namespace Corvane

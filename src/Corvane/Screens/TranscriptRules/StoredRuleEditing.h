#pragma once

// How the transcript-rule panes (find and replace, ignored segments, custom
// vocabulary) change what they list: an editor's draft stored over the model
// it edits or as a new one, a switch flipped, a model deleted. Each keeps the
// pane's context free of anything a failed save left pending, so a later,
// unrelated save cannot store it. The panes keep their own log lines and
// messages; `save` is the pane's own save, which logs and shows a failure.

#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include <QDateTime>
#include <QUuid>

#include <functional>
#include <memory>

namespace Corvane {

// Where storing an editor's draft ended.
enum class DraftCommit {
    saved,
    gone, // the model it edits was deleted meanwhile: nothing stored
    failed,
};

// Stores `draft` over `stored` (the model it edits, null when that was
// deleted meanwhile) or, for a new draft, as a new model, which
// `prepareNew` may finish. `save(inserting)` saves the context and says
// whether that worked; when it did not, an edited model gets back the fields
// `Snapshot::of` took before the edit and a new one is taken out again.
template<typename Model, typename Snapshot, typename Draft>
DraftCommit storeDraft(ModelContext &context, const Draft &draft, const std::shared_ptr<Model> &stored,
                       const std::function<bool(bool inserting)> &save,
                       const std::function<void(Model &)> &prepareNew = {})
{
    if (draft.isExisting) {
        if (!stored)
            return DraftCommit::gone;
        const Snapshot before = Snapshot::of(*stored);
        draft.writeTo(*stored);
        if (!save(false)) {
            before.writeTo(*stored);
            return DraftCommit::failed;
        }
        return DraftCommit::saved;
    }
    auto inserted = Model::make(draft.id);
    draft.writeTo(*inserted);
    if (prepareNew)
        prepareNew(*inserted);
    // Stamped when stored, not when the editor opened.
    inserted->setCreatedAt(QDateTime::currentDateTimeUtc());
    context.insert(inserted);
    if (!save(true)) {
        // An unsaved insertion that is deleted is never written.
        context.deleteModel(inserted);
        return DraftCommit::failed;
    }
    return DraftCommit::saved;
}

// Turns a stored model on or off; when the save fails it is turned back and
// the answer is false.
template<typename Model>
bool toggleStoredActive(Model &stored, const std::function<bool()> &save)
{
    stored.setActive(!stored.active());
    if (save())
        return true;
    stored.setActive(!stored.active());
    return false;
}

// Deletes the model with `id` through a context of its own: when the save
// fails (it throws) that context goes with its pending delete, and the model
// stays as stored in every other context.
template<typename Model>
void deleteStored(ModelContainer &container, const QUuid &id)
{
    ModelContext scratch(container);
    for (const auto &found : scratch.fetch<Model>({Model::Keys::id == id, {}, {}, {}}))
        scratch.deleteModel(found);
    scratch.save();
}

} // namespace Corvane

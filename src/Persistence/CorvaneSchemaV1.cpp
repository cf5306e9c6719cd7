#include "Persistence/CorvaneSchemaV1.h"

#include "Models/AIPrompt.h"
#include "Models/ChatMessage.h"
#include "Models/FindReplaceRule.h"
#include "Models/IgnoredRule.h"
#include "Models/InstalledModel.h"
#include "Models/LocalAICommandRecord.h"
#include "Models/Meeting.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Models/NotionIntegrationConfig.h"
#include "Models/ProviderConfig.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/SegmentEmbedding.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Models/VaultChatMessage.h"
#include "Models/VocabularyTerm.h"

namespace Corvane {

const SchemaVersion &CorvaneSchemaV1::versionIdentifier()
{
    static const SchemaVersion version{1, 0, 0};
    return version;
}

const std::vector<const EntityDescriptor *> &CorvaneSchemaV1::models()
{
    static const std::vector<const EntityDescriptor *> models = {
        &Recording::entity(),
        &Transcript::entity(),
        &Segment::entity(),
        &Speaker::entity(),
        &Meeting::entity(),
        &ChatMessage::entity(),
        &AIPrompt::entity(),
        &InstalledModel::entity(),
        &MeetingAutoRecordRule::entity(),
        &ProviderConfig::entity(),
        &SegmentEmbedding::entity(),
        &VaultChatMessage::entity(),
        &FindReplaceRule::entity(),
        &VocabularyTerm::entity(),
        &IgnoredRule::entity(),
        &NotionIntegrationConfig::entity(),
        &LocalAICommandRecord::entity(),
    };
    return models;
}

const Schema &CorvaneSchemaV1::schema()
{
    static const Schema schema(versionIdentifier(), models());
    return schema;
}

} // namespace Corvane

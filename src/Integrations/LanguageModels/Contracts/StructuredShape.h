#pragma once

// Which artefact an artefact request asks for; every configuration's body
// builder takes it and the summary provider passes it.

namespace Corvane {

enum class StructuredShape { summary, actionItems, decisions };

} // namespace Corvane

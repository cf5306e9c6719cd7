#pragma once

// Fills an empty prompt library with the built-in templates: only when the
// store holds no prompt at all, so a user's library is never touched once it
// has any prompt. The seeded prompts keep the templates' identifiers, get
// creation times 1 ms apart in template order (updatedAt equal) and no
// default provider. A failed count or save inserts nothing and leaves
// nothing pending in the context. Never throws; main thread.

namespace Corvane {

class ModelContext;

namespace BuiltInPromptSeeder {

// The number of prompts inserted (0 when skipped or failed).
int seed(ModelContext &context);

} // namespace BuiltInPromptSeeder

} // namespace Corvane

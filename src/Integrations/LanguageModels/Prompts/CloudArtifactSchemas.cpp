/*
 * Holds the schemas as raw string literals and turns such a text into a JSON object on request.
 * Nothing parses them at start-up, so a slip in a literal shows only when decode returns nothing.
 * In all three, each object forbids extra properties and lists every property it has as required.
 */
#include "Integrations/LanguageModels/Prompts/CloudArtifactSchemas.h"

namespace Corvane::CloudArtifactSchemas {

// The header's extern declaration gives this constant external linkage; a namespace-scope const
// would otherwise be private to this source.
const char *const summary = R"schema({
  "type": "object",
  "additionalProperties": false,
  "properties": {
    "summary": {
      "type": "string",
      "description": "Markdown-formatted summary of the conversation."
    },
    "highlights": {
      "type": "array",
      "maxItems": 5,
      "items": {
        "type": "string",
        "description": "Single-sentence bullet highlight."
      }
    }
  },
  "required": ["summary", "highlights"]
})schema";

// A value that was not mentioned is sent as null, not left out: {"text": "Send the report",
// "assigneeName": null, "dueDate": null} is a valid item.
const char *const actionItems = R"schema({
  "type": "object",
  "additionalProperties": false,
  "properties": {
    "items": {
      "type": "array",
      "items": {
        "type": "object",
        "additionalProperties": false,
        "properties": {
          "text": {
            "type": "string",
            "description": "Imperative-form action item text."
          },
          "assigneeName": {
            "type": ["string", "null"],
            "description": "Person assigned to the action, when mentioned."
          },
          "dueDate": {
            "type": ["string", "null"],
            "description": "ISO-8601 date (yyyy-MM-dd) when mentioned."
          }
        },
        "required": ["text", "assigneeName", "dueDate"]
      }
    }
  },
  "required": ["items"]
})schema";

const char *const decisions = R"schema({
  "type": "object",
  "additionalProperties": false,
  "properties": {
    "items": {
      "type": "array",
      "items": {
        "type": "object",
        "additionalProperties": false,
        "properties": {
          "text": {
            "type": "string",
            "description": "What was decided."
          },
          "madeBy": {
            "type": ["string", "null"],
            "description": "Who or what group made the decision, when attributable."
          }
        },
        "required": ["text", "madeBy"]
      }
    }
  },
  "required": ["items"]
})schema";

std::optional<Json> decode(QByteArrayView schemaText)
{
    try {
        Json json = parseJson(schemaText);
        // Text that parses to something else, such as [] or 3, ends in the same empty result as
        // text that does not parse.
        if (json.is_object())
            return json;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

} // namespace Corvane::CloudArtifactSchemas

/*
 * Builds the error with its description converted from UTF-8 and its domain fixed to storage,
 * moving the path in.
 */
#include "Platform/DecodingError.h"

#include "Platform/ErrorTaxonomy.h"

namespace Corvane {

DecodingError::DecodingError(Reason reason, const std::string &description, std::vector<std::string> codingPath)
    : ComponentError(reason, QString::fromStdString(description), ErrorDomain::storage)
    , m_codingPath(std::move(codingPath))
{
}

} // namespace Corvane

/*
 * Builds the preset read and update requests and fills their queries, leaving the sending to the
 * caller.
 */
#include "framework/commandWrappers/CommandWrappers.h"

namespace framework::commandWrappers
{

using datamodel::Comparator;

std::shared_ptr<commands::SonoplateReadRequest> getSonoplate (const std::string& spId, bool includeArtist)
{
    // The id travels in the query's condition only; the request's optional payload stays at its
    // empty value.
    auto request = std::make_shared<commands::SonoplateReadRequest> (context);
    // Both includes sit directly under the preset query, the values first.
    request->query.where (datamodel::Sonoplate::Names::_spId, Comparator::equals, spId)
        .include (datamodel::SonoplateData::Names::_table);
    // Uses include, since thenInclude would nest the artist under the values.
    if (includeArtist)
        request->query.include (datamodel::Artist::Names::_table);
    return request;
}

std::shared_ptr<commands::SonoplateUpdateRequest> sonoplateUpdate (const datamodel::Sonoplate& sonoplate, bool writeData)
{
    auto request = std::make_shared<commands::SonoplateUpdateRequest> (context, sonoplate);
    // The payload is the complete preset either way; fieldList alone tells the two cases apart,
    // holding just _name when writeData is false.
    request->query.fieldList.push_back (datamodel::Sonoplate::Names::_name);
    if (writeData)
        request->query.fieldList.push_back (datamodel::Sonoplate::Names::_spData);
    return request;
}

} // namespace framework::commandWrappers

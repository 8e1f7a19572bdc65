#include "framework/commandWrappers/CommandWrappersBoards.h"

#include "framework/datamodel/LiveSonoplate.h"
#include "framework/datamodel/SonoplateEffectSection.h"
#include "framework/datamodel/SonoplateModifiableParameter.h"
#include "framework/datamodel/SonoplateModifierSection.h"
#include "framework/datamodel/SonoplateParameter.h"

#include <string>

namespace framework::commandWrappers
{

using datamodel::Comparator;
using datamodel::Query;

std::shared_ptr<commands::AssignedSonoplateReadRequest> boardPreview()
{
    return std::make_shared<commands::AssignedSonoplateReadRequest> (context);
}

std::shared_ptr<commands::LiveSonoplateReadRequest> liveSonoplateGet (int, datamodel::PersistenceLayer layer)
{
    using namespace datamodel;

    auto request = std::make_shared<commands::LiveSonoplateReadRequest> (context);
    auto& query = request->query;

    // Built in this order so that every step lands where the last-include walk leads:
    // assigned live preset (by layer) > live preset > layer > [effect section > parameter,
    //                                                          modifier section > modifiable parameter]
    query.where (views::AssignedLiveSonoplate::Names::_layer, Comparator::equals, std::to_string (static_cast<std::int32_t> (layer)))
        .include (LiveSonoplate::Names::_table)
        .thenInclude (LiveSonoplateLayer::Names::_table)
        .thenInclude (SonoplateEffectSection::Names::_table)
        .thenInclude (SonoplateParameter::Names::_table);

    // The modifier section is a sibling of the effect section, inside the layer query, which lies
    // on the chain of last includes.
    Query* layerQuery = &query;
    while (layerQuery->table != LiveSonoplateLayer::Names::_table && ! layerQuery->includes.empty())
        layerQuery = &layerQuery->includes.back();
    layerQuery->include (SonoplateModifierSection::Names::_table);

    query.thenInclude (SonoplateModifiableParameter::Names::_table);
    return request;
}

} // namespace framework::commandWrappers

#include "model/ConnectedProduct.h"

ConnectedProduct::ConnectedProduct (DataModel& owner)
    : activeSlot (owner)
    , dataModel (&owner)
{
}

ConnectedProduct::~ConnectedProduct() = default;

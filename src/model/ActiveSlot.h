// The accessor of the selected slot of the selected product: the model's one ActiveSlot is the first
// member of its connected product. It keeps no state of its own; every operation goes through the model.
#pragma once

#include <juce_core/juce_core.h>

class DataModel;

class ActiveSlot
{
public:
    explicit ActiveSlot (DataModel& owner) noexcept
        : dataModel (owner)
    {
    }

    DataModel& getDataModel() const noexcept { return dataModel; }

private:
    DataModel& dataModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActiveSlot)
};

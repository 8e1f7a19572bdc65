#include "app/Application.h"

#include <BinaryData.h>

namespace
{
// The program with the resources it carries: the shipped content database and picture archives.
class SonoPlateApplication : public BriskoApplication
{
public:
    SonoPlateApplication()
        : BriskoApplication (&BinaryData::getNamedResource)
    {
    }
};
} // namespace

START_JUCE_APPLICATION (SonoPlateApplication)

// An outside program that links sonoplate::templates and looks a template up.
#include "templates/SonoplateEffectTemplates.h"

int main()
{
    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (SonoplateEffectTemplateNames::VorrinDorvane2Delay);

    if (effectTemplate == nullptr || SonoplateEffectTemplates::getNumberOfParametersForEffect (effectTemplate->name) != 91)
        return 1;

    return 0;
}

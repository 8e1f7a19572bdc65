// PLACEHOLDER until the converters land: every conversion fails with -1.
#include "templates/vzq/VZQ.h"

int VZQ_PropCnvEnum (const tVZQSpecProp*, tVZQValue*, const tVZQValue*) { return -1; }
int VZQ_PropCnvNumber (const tVZQSpecProp*, tVZQValue*, const tVZQValue*) { return -1; }
int VZQ_DomainLin (const tVZQSpecProp*, int, double*, int*) { return -1; }
int VZQ_DomainIso3R80 (const tVZQSpecProp*, int, double*, int*) { return -1; }
int VZQ_UnitSIConverter_Std (const tVZQUnit*, tVZQSIValue*, int, double) { return -1; }

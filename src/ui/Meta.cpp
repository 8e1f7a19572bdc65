/*
 * Runs the converters' set-up each time a Meta is constructed.
 */
#include "ui/Meta.h"

#include "templates/vzq/VZQ.h"

Meta::Meta()
{
    TXT_Init();
}

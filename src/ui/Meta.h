// The base of every view that shows values through the value converters.
#pragma once

/*  Empty on purpose: constructing one sets up the converters' unit prefixes (TXT_Init) before the first
    value is shown, whichever view comes first. Message thread only, like the converters. */
class Meta
{
public:
    Meta();
};

// The common base of the parameter views and the waveform preview: both show values through the
// parameter text conversion, whose SI-prefix table each of them (re)builds when it is made.
#pragma once

class Meta
{
public:
    Meta();
    virtual ~Meta();
};

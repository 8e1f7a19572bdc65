// The units, dimensions and axes of every parameter, and the SI-prefix table.
#include "templates/vzq/VZQ.h"

const char* const VZQ_String_Empty = "";
const char* const VZQ_String_Error = "-";

// clang-format off
//                                 flags  names                                        dimension             converse               siConverter               factor   offset  format
const tVZQUnit VZQ_UnitEnum        { 0, "\f[Enum]",                                   nullptr,              nullptr,               VZQ_UnitSIConverter_Std,  1.0,     0.0,    0x913 };
// Where a unit has a converse, that unit lies in the inverse dimension and points back, so a
// change to one row has to be matched in its partner. Rows take the addresses of units defined
// further down, which works because an extern declaration comes first and an address is valid
// before its object is initialised.
const tVZQUnit VZQ_UnitAttn        { 0, "\n\nAttenuation\f[Attn]",                    &VZQ_DimNullInverse,  &VZQ_UnitGain,         VZQ_UnitSIConverter_Std,  1.0,     0.0,    0x913 };
const tVZQUnit VZQ_UnitGain        { 0, "\n\nGain\f[Gain]",                           &VZQ_DimNull,         &VZQ_UnitAttn,         VZQ_UnitSIConverter_Std,  1.0,     0.0,    0x913 };
// Flag 1 is set on the two dB rows alone. Their factor is the multiplier in 20 * log10(ratio), not
// a plain scale: a ratio of 10 is 20 dB.
const tVZQUnit VZQ_UnitdBAttn      { 1, "dB\ndB\ndB Attenuation\f[dBAttn]",           &VZQ_DimNullInverse,  &VZQ_UnitdBGain,       VZQ_UnitSIConverter_Std,  20.0,    0.0,    0x10  };
const tVZQUnit VZQ_UnitdBGain      { 1, "dB\ndB\ndB Gain\f[dBGain]",                  &VZQ_DimNull,         &VZQ_UnitdBAttn,       VZQ_UnitSIConverter_Std,  20.0,    0.0,    0x10  };
// The factor is how many of this unit make one base unit: 1 s is 1000 ms, 1 Hz is 60 bpm.
const tVZQUnit VZQ_UnitmSec        { 0, "ms\nms\nmSec\nmiliSeconds\f[mSec]",          &VZQ_DimTime,         &VZQ_UnitBpm,          VZQ_UnitSIConverter_Std,  1000.0,  0.0,    0x10  };
const tVZQUnit VZQ_UnitNull        { 0, "\f[Null]",                                   &VZQ_DimNull,         &VZQ_UnitNullInverse,  VZQ_UnitSIConverter_Std,  1.0,     0.0,    0x913 };
const tVZQUnit VZQ_UnitNullInverse { 0, "\f[NullInv]",                                &VZQ_DimNullInverse,  &VZQ_UnitNull,         VZQ_UnitSIConverter_Std,  1.0,     0.0,    0x913 };
// The converse is null here, so code that follows that pointer has to test it first.
const tVZQUnit VZQ_UnitPct         { 0, "%\n%\npercent\f[Pct]",                       &VZQ_DimNull,         nullptr,               VZQ_UnitSIConverter_Std,  100.0,   0.0,    0x10  };
const tVZQUnit VZQ_UnitSec         { 0, "s\ns\nSec\nSeconds\f[Sec]",                  &VZQ_DimTime,         &VZQ_UnitHz,           VZQ_UnitSIConverter_Std,  1.0,     0.0,    0x913 };
const tVZQUnit VZQ_UnitHz          { 0, "Hz\nHz\nHertz\f[Hz]",                        &VZQ_DimFrequency,    &VZQ_UnitSec,          VZQ_UnitSIConverter_Std,  1.0,     0.0,    0x913 };
// Paired with mSec: 500 ms is 0.5 s, which corresponds to 2 Hz and so to 120 bpm.
const tVZQUnit VZQ_UnitBpm         { 0, "bpm\nBpm\nBeats pr minute\f[Bpm]",           &VZQ_DimFrequency,    &VZQ_UnitmSec,         VZQ_UnitSIConverter_Std,  60.0,    0.0,    0x113 };

//                                          name           exponent  baseUnit              inverse
const tVZQDimension VZQ_DimFrequency     { "Frequency",   "T-1",    &VZQ_UnitHz,          &VZQ_DimTime };
const tVZQDimension VZQ_DimTime          { "Time",        "T1",     &VZQ_UnitSec,         &VZQ_DimFrequency };
const tVZQDimension VZQ_DimNull          { "Null",        "1",      &VZQ_UnitNull,        &VZQ_DimNullInverse };
const tVZQDimension VZQ_DimNullInverse   { "NullInverse", "-1",     &VZQ_UnitNullInverse, &VZQ_DimNull };

//                             propCnv             domain
const tVZQAxis VZQ_AxisEnum  { VZQ_PropCnvEnum,    VZQ_DomainLin };
const tVZQAxis VZQ_AxisLin   { VZQ_PropCnvNumber,  VZQ_DomainLin };
const tVZQAxis VZQ_AxisR80   { VZQ_PropCnvNumber,  VZQ_DomainIso3R80 };
// clang-format on

tTXTGlobals TXT_Globals { 0, 0, {}, {}, 0x903, ~std::uint64_t { 0 }, 0.0, 0, 0, 0, nullptr, {} };

// Splits the definition into g.text, turning each ';' into a terminator, so the prefix entries
// point into that one buffer; a copy of TXT_Globals would still point into the original.
// Neighbouring entries are a factor of 1000 apart, so the exponent is 3 * (index - noPrefixIndex):
// m at 5 gives -3, k at 7 gives 3.
void TXT_Init()
{
    // "@" marks the entry of exponent 0, which stays empty; ">" sits past lastIndex and is never shown.
    static constexpr const char definition[] = "a;f;p;n;u;m;@;k;M;G;T;>";
    constexpr int maxSeparators = 11;

    auto& g = TXT_Globals;
    g.lastIndex = 0;
    g.noPrefixIndex = 0;
    for (auto& p : g.prefix)
        p = nullptr;

    char* write = g.text;
    // The last byte is held back for the terminator, so the final write stays inside the buffer on
    // both ways out.
    char* const lastByte = g.text + sizeof (g.text) - 1;
    int separators = 0;
    g.prefix[0] = write;

    for (const char* read = definition; *read != '\0'; ++read)
    {
        if (separators > maxSeparators || write >= lastByte)
        {
            *write = '\0';
            return; // lastIndex stays 0: characters were left unread
        }

        if (*read == ';')
        {
            *write++ = '\0';
            ++separators;
            if (separators < 12)
                g.prefix[separators] = write;
        }
        else if (*read == '@')
        {
            // Nothing is written, so prefix[6] points straight at the terminator that the next ';'
            // stores.
            g.noPrefixIndex = separators;
        }
        else
        {
            *write++ = *read;
        }
    }

    *write = '\0';
    g.lastIndex = separators;
}

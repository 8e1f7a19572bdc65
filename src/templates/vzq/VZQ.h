// Physical meaning of parameter values: units, dimensions, axes, the per-parameter meta entry and the
// converters that turn a stored index into a value or display text and back.
// All records are constant data compared by identity; TXT_Globals is the module's only mutable state
// and is used from the message thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct tVZQUnit;
struct tVZQDimension;
struct tVZQAxis;
struct tVZQSpecProp;
struct tVZQValue;
struct tVZQSIValue;

// Result codes of every conversion; success is 0 or, for a text output, the text's length.
enum : int
{
    VZQ_ErrBuffer = -1, // text output without a buffer, or its text does not fit; number kind beyond 3
    VZQ_ErrMissing = -2, // input value, output descriptor, entry or needed unit missing
    VZQ_ErrMode = -3, // input or output mode not 0, 1 or 2 (enumerations also refuse output mode 0)
    VZQ_ErrIsText = -4, // input marked as text, or output isText neither 0 nor 1
    VZQ_ErrKind = -5, // number kind not accepted
    VZQ_ErrDimension = -6, // the units' dimensions are neither equal nor inverse
    VZQ_ErrRange = -7, // a value that is not finite or leaves the int range where an index or raw value is needed
    VZQ_ErrSIMode = -8, // SI converter mode not 0 or 1
    VZQ_ErrLogNegative = -100, // negative value into a logarithmic unit
    VZQ_ErrLogTiny = -101, // magnitude below 1e-20 into a logarithmic unit or the R80 domain
    VZQ_ErrInvertTiny = -102, // magnitude too small to invert between inverse dimensions
};

// Property converter: 0 or a text length on success, a negative code on failure.
using tVZQPropCnv = int (*) (const tVZQSpecProp* entry, tVZQValue* out, const tVZQValue* in);
// Domain: mode 0 reads value and writes raw; any other mode reads raw and writes value.
using tVZQDomain = int (*) (const tVZQSpecProp* entry, int mode, double* value, int* raw);
// SI converter: mode 1 SI -> unit, mode 0 unit -> SI.
using tVZQSIConverter = int (*) (const tVZQUnit* unit, tVZQSIValue* out, int mode, double value);

struct tVZQUnit
{
    int flags; // bit 0: logarithmic (decibels)
    const char* names; // "short\nalternative\nlong[\nmore]\f[Tag]"
    const tVZQDimension* dimension;
    const tVZQUnit* converse;
    tVZQSIConverter siConverter;
    double factor;
    double offset;
    int format;
};

struct tVZQDimension
{
    const char* name;
    const char* exponent;
    const tVZQUnit* baseUnit;
    const tVZQDimension* inverse;
};

struct tVZQAxis
{
    tVZQPropCnv propCnv;
    tVZQDomain domain;
};

// One conversion's input or output.
struct tVZQValue
{
    void* data; // the value, or the output buffer
    int isText; // 0 number, 1 text
    int kind; // number: 0 int, 1 double, 2 double pair, 3 double scaled by 2^23; text: unit-name form / label set
    int mode; // 0 index, 1 exact physical value, 2 nominal physical value
    const tVZQUnit* unit; // null: the entry's own unit
    int format; // output only; 0 lets the entry or the unit decide
    std::size_t capacity; // text output only: bytes available in data, terminator included; 0 means no buffer
};

struct tVZQSIValue
{
    double value;
    const tVZQUnit* unit;
};

// The meta entry of one parameter. Tables of these end with an entry whose name is null and id -1.
struct tVZQSpecProp
{
    const char* name;
    int id;
    int min;
    int max;
    int stepFactor;
    int offset;
    const tVZQAxis* axis;
    const tVZQUnit* unit;
    const tVZQUnit* altUnit;
    const char* labels;
    double scale;
    double valueOffset;
    double knee;
    double kneeSlope;
    int flags;
};

struct tTXTGlobals
{
    int lastIndex;
    int noPrefixIndex;
    const char* prefix[12];
    char text[64];
    std::uint64_t defaultFormat;
    std::uint64_t formatKey;
    double printValue;
    int printExponent;
    int intDigits;
    int negative;
    char* formatEnd;
    char formatText[32];
};

extern tTXTGlobals TXT_Globals;

// Builds the SI-prefix table of TXT_Globals; calling it again rebuilds the same table.
void TXT_Init();

extern const char* const VZQ_String_Empty;
extern const char* const VZQ_String_Error;

extern const tVZQUnit VZQ_UnitEnum;
extern const tVZQUnit VZQ_UnitAttn;
extern const tVZQUnit VZQ_UnitGain;
extern const tVZQUnit VZQ_UnitdBAttn;
extern const tVZQUnit VZQ_UnitdBGain;
extern const tVZQUnit VZQ_UnitmSec;
extern const tVZQUnit VZQ_UnitNull;
extern const tVZQUnit VZQ_UnitNullInverse;
extern const tVZQUnit VZQ_UnitPct;
extern const tVZQUnit VZQ_UnitSec;
extern const tVZQUnit VZQ_UnitHz;
extern const tVZQUnit VZQ_UnitBpm;

extern const tVZQDimension VZQ_DimFrequency;
extern const tVZQDimension VZQ_DimTime;
extern const tVZQDimension VZQ_DimNull;
extern const tVZQDimension VZQ_DimNullInverse;

extern const tVZQAxis VZQ_AxisEnum;
extern const tVZQAxis VZQ_AxisLin;
extern const tVZQAxis VZQ_AxisR80;

// The ISO 3 R80 preferred numbers of one decade, times 100 (100, 103, ... 975).
extern const int CNV_Iso3R80_int[80];

int VZQ_PropCnvEnum (const tVZQSpecProp* entry, tVZQValue* out, const tVZQValue* in);
int VZQ_PropCnvNumber (const tVZQSpecProp* entry, tVZQValue* out, const tVZQValue* in);
int VZQ_DomainLin (const tVZQSpecProp* entry, int mode, double* value, int* raw);
int VZQ_DomainIso3R80 (const tVZQSpecProp* entry, int mode, double* value, int* raw);
int VZQ_UnitSIConverter_Std (const tVZQUnit* unit, tVZQSIValue* out, int mode, double value);

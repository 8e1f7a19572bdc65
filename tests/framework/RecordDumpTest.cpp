/*
 * Fixes the readable text that the dump serializer produces for the datamodel records. Records are
 * streamed with the same operator as for the wire, and the expected strings show the outcome: a
 * type, a label and a value per field, with nested records and lists indented in braces. The
 * version set before streaming decides which fields appear at all. Whole strings are compared for
 * most records, so spaces, line breaks and default values count as well.
 */
#include "framework/datamodel/MidiCCMapping.h"
#include "framework/datamodel/MidiPCMapping.h"
#include "framework/datamodel/SettingsGroup.h"
#include "framework/datamodel/Sonoplate.h"
#include "framework/datamodel/views/AssignedLiveSonoplate.h"
#include "framework/datamodel/views/AssignedSonoplate.h"
#include "framework/serializer/SerializerDump.h"

#include <gtest/gtest.h>

using namespace framework::datamodel;
using framework::serializer::SerializerDump;
using framework::serializer::Tag;

namespace
{
// Uses a new serializer for each call, so no text or version carries over. The version has to be
// set before the value is streamed, because fields are selected while writing.
template <typename T>
std::string dump (const T& value, std::uint32_t version = framework::serializer::datamodelVersionUnset)
{
    SerializerDump d;
    d.setDatamodelVersion (version);
    d << value;
    return d.toString();
}
} // namespace

// Below version 7 the last line is missing altogether and not shown with an empty value. An unset
// version gives the same text as 7. Empty strings that do belong to the version, such as defaultSp
// here, keep their line with nothing after the equals sign.
TEST (RecordDump, EffectShowsTheTemplateNameFromVersionSeven)
{
    const Effect e { 5, "Delay", "Dly", "delay", "", "TPL" };
    const std::string common = "uint32 id=5\nstring spFxName=Delay\nstring shortName=Dly\nstring typeName=delay\nstring defaultSp=\n";

    EXPECT_EQ (dump (e), common + "string spet=TPL\n");
    EXPECT_EQ (dump (e, 7), common + "string spet=TPL\n");
    EXPECT_EQ (dump (e, 6), common);
}

// The identifier has a type but no label, hence "string=0a1b". Record types inside lists appear
// under their Itanium ABI mangled names, where each part is preceded by its length (13 for
// SonoplateData), so renaming a type or its namespace changes this text. An empty list ends in {}
// with no line break when nothing follows it.
TEST (RecordDump, PresetLeadsWithItsUnlabelledIdentifier)
{
    Sonoplate p;
    p.spId = "0a1b";
    p.name = "Lead";
    SonoplateData d;
    d.data = { 1, -2 };
    p.spData.set (d);
    p.artist.set ({ "x", "Someone" });
    p.effectId = 7;

    EXPECT_EQ (dump (p),
               "string=0a1b\n"
               "string name=Lead\n"
               "vector<N9framework9datamodel13SonoplateDataE>[1] spData = \n"
               "{\n"
               "  {\n"
               "    vector<int32>[2] data = \n"
               "    {1,-2}\n"
               "  }\n"
               "}\n"
               "string artistId=\n"
               "vector<N9framework9datamodel6ArtistE>[1] artist = \n"
               "{\n"
               "  {\n"
               "    string id=x\n"
               "    string name=Someone\n"
               "  }\n"
               "}\n"
               "uint32 effectId=7\n"
               "vector<N9framework9datamodel6EffectE>[0] effect = {}");
}

// The value is a uint8 and prints as the number 200, not as a character, while direction shows as
// uint32. A default mapping lists all its fields with zero or empty values. Floats drop needless
// decimals, so -2.0f becomes -2.
TEST (RecordDump, MidiMappings)
{
    EXPECT_EQ (dump (MidiPCMapping { 1, 2, 3, 200, 1 }),
               "uint32 group=1\nuint32 board=2\nuint32 slot=3\nuint8 pcvalue=200\nuint32 direction=1\n");

    EXPECT_EQ (dump (MidiCCMapping {}),
               "int32 ccNumber=0\nstring action=\nint32 group=0\nint32 board=0\nint32 slot=0\nint32 modifier=0\n"
               "int32 effect=0\nint32 parameter=0\nint32 currentValue=0\n"
               "vector<N9framework9datamodel13MidiCCMapping5RangeE>[0] ranges = {}\n"
               "string outputDescription=\n");

    EXPECT_EQ (dump (MidiCCMapping::Range { "r", 0, 127, 1.5f, -2.0f }),
               "string description=r\nuint32 min=0\nuint32 max=127\nfloat a=1.5\nfloat b=-2\n");
}

TEST (RecordDump, SettingLeadsWithItsUnlabelledKey)
{
    Setting s;
    s.key = "k";
    s.value = "1";
    // The three parts are value, name and order. The order is printed as an unsigned number, the
    // other two as strings.
    s.allowedValues = { { "0", "Off", 3 } };

    EXPECT_EQ (dump (s),
               "string=k\n"
               "string value=1\n"
               "string type=\n"
               "string unit=\n"
               "string rangeMin=\n"
               "string rangeMax=\n"
               "string descriptionShort=\n"
               "string descriptionLong=\n"
               "vector<N9framework9datamodel20SettingsAllowedValueE>[1] allowedValues = \n"
               "{\n"
               "  {\n"
               "    string value=0\n"
               "    string name=Off\n"
               "    uint32 order=3\n"
               "  }\n"
               "}\n");

    SettingsGroup g;
    g.name = "A";
    // Dumped inside a list, which moves the group's fields in by four spaces. Only fragments are
    // searched for, so the other group fields may change without breaking this check. Bool lines
    // have a space before the line break, which the expected text has to include.
    const auto text = dump (std::vector<SettingsGroup> { g });
    EXPECT_NE (text.find ("vector<N9framework9datamodel13SettingsGroupE>[1]"), std::string::npos) << text;
    EXPECT_NE (text.find ("    string name=A\n"
                          "    vector<N9framework9datamodel7SettingE>[0] settings = {}\n"
                          "    bool readonly=false \n"),
               std::string::npos)
        << text;
}

// The live view prints its slot number, then the type name of the nested record on a line of its
// own, then that record's fields without further indentation. Map entries start with the
// unlabelled key, and the value follows after a comma, so layer1 shows as uint32=1.
TEST (RecordDump, AssignedViews)
{
    EXPECT_EQ (dump (views::AssignedSonoplate { 0, 1, 2, "ab" }),
               "uint32 groupNumber=0\nuint32 boardNumber=1\nuint32 slotNumber=2\nstring sonoplateId=ab\n");

    views::AssignedLiveSonoplate a;
    a.slotNumber = -1;
    // Emptied first so that the map ends up with exactly one entry: getLayer () on the next line
    // puts layer1 back, and the dump shows a map of size 1.
    a.liveSonoplate.layers.clear();
    // Creates the effect section with id 0 on demand and gives it a single parameter, id 2 with
    // value 5. Status parameters and modifiers stay empty and so print as {}.
    a.liveSonoplate.getLayer (PersistenceLayer::layer1).getEffectSectionCreateIfEmpty (0)->presetParameters = { { 2, 5 } };

    EXPECT_EQ (dump (a),
               "int32 slotNumber=-1\n"
               "N9framework9datamodel13LiveSonoplateE liveSonoplate=\n"
               "uint32 id=0\n"
               "string spId=\n"
               "string name=\n"
               "string spet=\n"
               "uint32 effectId=2147483647\n"
               "uint32 productId=2147483647\n"
               "uint32 updateType=0\n"
               "map<N9framework9datamodel16PersistenceLayerE,N9framework9datamodel18LiveSonoplateLayerE>[1] layers = \n"
               "{\n"
               "  {uint32=1\n"
               ",    uint32 id=0\n"
               "    uint32 persistence=1\n"
               "    vector<N9framework9datamodel22SonoplateEffectSectionE>[1] effects = \n"
               "    {\n"
               "      {\n"
               "        int32 id=0\n"
               "        vector<N9framework9datamodel18SonoplateParameterE>[1] presetParameters = \n"
               "        {\n"
               "          {\n"
               "            int32 id=2\n"
               "            int32 value=5\n"
               "          }\n"
               "        }\n"
               "        vector<N9framework9datamodel18SonoplateParameterE>[0] statusParameters = {}}\n"
               "    }\n"
               "    vector<N9framework9datamodel24SonoplateModifierSectionE>[0] modifiers = {}}\n"
               "}\n"
               "uint32 modifPerSection=3\n"
               "uint32 curvepoints=5\n"
               "uint32 parmsPerModif=7\n");
}

// Two thresholds apply: the template name and product id appear from version 6, the update type
// from version 8. Versions 5 to 8 cover both sides of each. Clearing the layers keeps the text
// short and does not affect these fields.
TEST (RecordDump, LivePresetFollowsTheWritersVersion)
{
    LiveSonoplate live (1, "a", "b");
    live.layers.clear();

    // clang-format off
    const struct { std::uint32_t version; bool identity; bool updateType; } cases[] = {
        { 5, false, false },
        { 6, true,  false },
        { 7, true,  false },
        { 8, true,  true  },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const auto text = dump (live, c.version);
        EXPECT_EQ (text.find ("string spet=") != std::string::npos, c.identity) << c.version;
        EXPECT_EQ (text.find ("uint32 productId=") != std::string::npos, c.identity) << c.version;
        EXPECT_EQ (text.find ("uint32 updateType=") != std::string::npos, c.updateType) << c.version;
        // rfind () with position 0 can match only at the very start, so this asks whether the text
        // begins with id, spId and name, whatever the version.
        EXPECT_EQ (text.rfind ("uint32 id=1\nstring spId=a\nstring name=b\n", 0), 0u) << text;
    }
}

TEST (RecordDump, ModifiableShowsActiveAsABoolAndCurvesInline)
{
    // Only the active flag and one potmeter value are set. The rest of the expected text shows
    // what a newly created parameter holds: -1 for both ids, five curve points and a single
    // parameter value of -1.
    SonoplateModifierSection section (2);
    section.getModifiableCreateIfEmpty (0)->active = true;
    section.potmeterValue = { 512 };

    EXPECT_EQ (dump (section),
               "int32 id=2\n"
               "vector<N9framework9datamodel28SonoplateModifiableParameterE>[1] parameters = \n"
               "{\n"
               "  {\n"
               "    uint32 id=0\n"
               "    bool active=true \n"
               "    int32 effectId=-1\n"
               "    int32 parameterId=-1\n"
               "    vector<int32>[5] curvepoints = \n"
               "    {...}\n" // five points are beyond the default element limit
               "    vector<int32>[1] parameterValue = \n"
               "    {-1}\n"
               "  }\n"
               "}\n"
               "vector<uint32>[1] potmeterValue = \n"
               "{512}\n"
               "vector<uint32>[0] previousPotmeterValue = {}");
}

/*
 * Feeds hand-built byte packages to the hardware status parsers and checks which messages come
 * out, then checks the factory that makes parsers by name and the messages' type numbers and
 * texts. Package helpers place values at each family's offsets, a test lists steps, and the
 * fixture runs them on one parser and compares what the recorder caught. The recorder is emptied
 * after each step, so a step accounts for its own messages alone. Parser state carries over
 * between steps, so their order matters: a repeated package delivers nothing, ADC readings aside,
 * until a value changes or the parser is cleared.
 */
#include "device/HardwareStatusMessages.h"
#include "device/HardwareStatusParsers.h"
#include "products/HardwareStatusParserNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>

namespace
{
// Expected in a potentiometer field for which the family's package carries no value, such as v4
// for the three-knob families. A knob can also read 65535, as in the CompGate test, so the number
// alone does not prove that a field is absent.
constexpr int none = 0xFFFF;

// A delivered message as its type and payload values, in field order.
struct Delivered
{
    // Set by the helpers below from the message class that was matched; -1 marks a message the
    // recorder does not know.
    int type;
    std::vector<int> values;

    // Compares the type and then the values in order, which lets EXPECT_EQ compare whole vectors,
    // so the order of delivery is checked too.
    bool operator== (const Delivered&) const = default;

    // GoogleTest picks this up when a comparison fails; a DIP message with values 1 and 0 prints
    // as "type 16 { 1 0 }".
    friend std::ostream& operator<< (std::ostream& stream, const Delivered& d)
    {
        stream << "type " << d.type << " {";
        for (auto value : d.values)
            stream << ' ' << value;
        return stream << " }";
    }
};

// The recorder and the expected lists both build their entries through these helpers, so the field
// order is set in one place for both sides.
Delivered pot (int v1, int v2, int v3, int v4, int wemp, int expr) { return { MessageType::PotentiometerValuesMessage, { v1, v2, v3, v4, wemp, expr } }; }
Delivered dip (int a, int b) { return { MessageType::DipSwitchValuesMessage, { a, b } }; }
Delivered toggles (int a, int b) { return { MessageType::ToggleSwitchChangedMessage, { a, b } }; }
Delivered sense (int inserted) { return { MessageType::ExpressionPedalSenseMessage, { inserted } }; }
Delivered adc (int value) { return { MessageType::ExpressionPedalADCValueReceivedMessage, { value } }; }

// Turns each message into a Delivered so that steps can be compared by value. One object can serve
// as listener for the five kinds at once, because the class of the message decides the entry.
class PayloadRecorder : public juce::MessageListener
{
public:
    // Steps are checked right after the parser call and no message loop is run in between, so the
    // parser has to call this directly rather than post the message.
    void handleMessage (const juce::Message& message) override
    {
        // Matching goes by class, not by the number the message reports about itself; those
        // numbers are checked in TypesAndTexts.
        if (auto* p = dynamic_cast<const PotentiometerValuesMessage*> (&message))
            delivered.push_back (pot (p->v1, p->v2, p->v3, p->v4, p->wemp1, p->expr1));
        else if (auto* d = dynamic_cast<const DipSwitchValuesMessage*> (&message))
            delivered.push_back (dip (d->dipSwitch1, d->dipSwitch2));
        else if (auto* t = dynamic_cast<const ToggleSwitchChangedMessage*> (&message))
            delivered.push_back (toggles (t->toggle1, t->toggle2));
        else if (auto* s = dynamic_cast<const ExpressionPedalSenseMessage*> (&message))
            delivered.push_back (sense (s->inserted));
        else if (auto* a = dynamic_cast<const ExpressionPedalADCValueReceivedMessage*> (&message))
            delivered.push_back (adc (a->value));
        else
            delivered.push_back ({ -1, {} });
    }

    // Hands over what was recorded and leaves the list empty, so the next call returns only later
    // messages.
    std::vector<Delivered> take() { return std::exchange (delivered, {}); }

private:
    std::vector<Delivered> delivered;
};

// Packages in each family's layout; storage trimmed to the size so the sanitizer sees any read past it.
class Package
{
public:
    // The new bytes start at zero, which bit() relies on and which gives offsets a helper does not
    // set a known value.
    explicit Package (int size) { bytes.resize (size); }

    // Writes a 16-bit value with the low byte first: 300 is 0x012C, so 0x2C goes to position and
    // 0x01 to position + 1. Values must lie in 0 to 65535, since higher bits are dropped.
    // Positions must lie within the size, because set() on a JUCE array appends when the index is
    // past the end and the package would grow.
    Package& word (int position, int value)
    {
        bytes.set (position, (juce::uint8) (value & 0xFF));
        bytes.set (position + 1, (juce::uint8) (value >> 8));
        return *this;
    }

    // Only ever sets a bit; with on false the byte stays as it is. Call it after any word() or
    // byte() on the same position, as those overwrite the whole byte.
    Package& bit (int position, int bitIndex, bool on)
    {
        if (on)
            bytes.set (position, (juce::uint8) (bytes[position] | (1 << bitIndex)));
        return *this;
    }

    Package& byte (int position, int value)
    {
        bytes.set (position, (juce::uint8) value);
        return *this;
    }

    // Knobs sit at offsets 0, 2, 4 and 6. A negative k4 means a three-knob package and skips
    // offset 6, which would lie past the end of the 6-byte mini layout.
    Package& knobs (int k1, int k2, int k3, int k4 = -1)
    {
        word (0, k1).word (2, k2).word (4, k3);
        return k4 < 0 ? *this : word (6, k4);
    }

    // Works on a copy, so the same Package can give both its full and its shortened form.
    juce::Array<juce::uint8> shortenedBy (int count) const
    {
        auto copy = bytes;
        copy.removeLast (count);
        // Without this the array could keep spare capacity, and a read past the last byte would
        // stay inside the allocation unnoticed.
        copy.minimiseStorageOverheads();
        return copy;
    }

    juce::Array<juce::uint8> get() const { return shortenedBy (0); }

private:
    juce::Array<juce::uint8> bytes;
};

// The DIP switches are bits 5 and 6 of byte 10 and the toggle has byte 12 to itself; bytes 8, 9
// and 11 stay zero.
Package tamsel (int k1, int k2, int k3, int k4, int toggle, bool dip1, bool dip2)
{
    return Package (13).knobs (k1, k2, k3, k4).byte (12, toggle).bit (10, 5, dip1).bit (10, 6, dip2);
}

Package mini (int k1, int k2, int k3) { return Package (6).knobs (k1, k2, k3); }

// DIP 1 is the higher bit here, 4, and DIP 2 is bit 3, the reverse of the order in tamsel(). The
// wemp, j7 and pirsa layouts use the same two bits in other bytes.
Package compGate (int k1, int k2, int k3, int k4, bool dip1, bool dip2)
{
    return Package (11).knobs (k1, k2, k3, k4).bit (10, 4, dip1).bit (10, 3, dip2);
}

Package wemp (int k1, int k2, int k3, int k4, int wempValue, bool dip1, bool dip2)
{
    return Package (21).knobs (k1, k2, k3, k4).word (12, wempValue).bit (20, 4, dip1).bit (20, 3, dip2);
}

// toggle 2 is bit 30 (byte 11, bit 6) for its high half and bit 4 of the word at 8 for its low half.
Package j7 (int k1, int k2, int k3, int k4, int toggle1, int toggle2, int adcValue, bool dip1, bool dip2)
{
    // Only the two low bits of toggle2 are stored, so it must be 0 to 3: 2 sets byte 11 to 0x40
    // and leaves byte 8 at zero, 1 sets byte 8 to 0x10, and 3 does both.
    return Package (21).knobs (k1, k2, k3, k4).byte (12, toggle1).bit (11, 6, (toggle2 & 2) != 0).bit (8, 4, (toggle2 & 1) != 0).word (18, adcValue).bit (20, 4, dip1).bit (20, 3, dip2);
}

// The expression value starts at the odd offset 29 and fills the last two bytes. Byte 26 holds
// both DIP bits and the pedal bit, where a set bit 5 means inserted.
Package pirsa (int k1, int k2, int k3, int k4, int wempValue, int expr, bool dip1, bool dip2, bool inserted)
{
    return Package (31).knobs (k1, k2, k3, k4).word (18, wempValue).word (29, expr).bit (26, 4, dip1).bit (26, 3, dip2).bit (26, 5, inserted);
}

// Carries no knobs. The pedal bit is bit 6 of byte 24 and works the other way round from pirsa():
// set means not inserted.
Package brisko (int toggle1Byte, int toggle2Byte, int byte24)
{
    return Package (30).byte (28, toggle1Byte).byte (29, toggle2Byte).byte (24, byte24);
}

// One package, or an action on the parser, and what it must deliver.
struct Step
{
    // Takes the parser by its base class, so one step type serves each family.
    std::function<void (HardwareStatusPackageParser&)> action;
    std::vector<Delivered> expected;
};

// The package is captured by value, because the step outlives the temporary it was built from.
Step parse (const Package& package, std::vector<Delivered> expected)
{
    return { [package] (HardwareStatusPackageParser& parser)
             {
                 auto bytes = package.get();
                 parser.parseHardwareStatusPackage (bytes);
             },
             std::move (expected) };
}

// The empty expected list is itself a check: clearing delivers nothing, and its effect shows in
// the next package.
Step clear() { return { [] (HardwareStatusPackageParser& parser) { parser.clearValues(); }, {} }; }
// Changing the index is silent as well; the substituted knob value appears with the next package.
Step toggleModifierAt (int index) { return { [index] (HardwareStatusPackageParser& parser) { parser.toggleSwitchModifierPackageIndex = index; }, {} }; }

class HardwareStatusParsers : public ::testing::Test
{
protected:
    // Connects the one recorder to all five listener slots, so the order across message kinds can
    // be compared.
    void listenTo (HardwareStatusPackageParser& parser)
    {
        parser.potentiometerListener = &recorder;
        parser.dipSwitchListener = &recorder;
        parser.toggleSwitchListener = &recorder;
        parser.adcValueListener = &recorder;
        parser.expressionPedalSenseListener = &recorder;
    }

    // Pass connect as false when the test has set the listeners itself; otherwise listenTo() would
    // put back one that was taken away on purpose.
    void run (HardwareStatusPackageParser& parser, const std::vector<Step>& steps, bool connect = true)
    {
        if (connect)
            listenTo (parser);

        for (size_t i = 0; i < steps.size(); ++i)
        {
            steps[i].action (parser);
            // A mismatch does not end the loop, and take() has emptied the recorder by then, so a
            // wrong step does not spill its messages into the next one. The index tells which step
            // failed.
            EXPECT_EQ (recorder.take(), steps[i].expected) << "step " << i;
        }
    }

    // Must stay declared before the recorder: a juce::MessageListener needs the message manager to
    // exist when it is built, and members are destroyed in reverse order.
    const juce::ScopedJuceInitialiser_GUI juce;
    PayloadRecorder recorder;
};

// Knobs and DIP switches are compared with the last values separately. Changing DIP 2 alone gives
// only dip (1, 1), while changing knob 2 from 200 to 201 sends the whole potentiometer message
// again. After clear() both come back for unchanged bytes.
TEST_F (HardwareStatusParsers, Tamsel)
{
    HardwareStatusPackageParserTamsel parser;
    run (parser, {
                     parse (tamsel (100, 200, 300, 400, 0, true, false), { pot (100, 200, 300, 400, none, none), dip (1, 0) }),
                     parse (tamsel (100, 200, 300, 400, 0, true, false), {}),
                     parse (tamsel (100, 200, 300, 400, 2, true, false), {}), // toggle ignored without a toggle modifier
                     parse (tamsel (100, 200, 300, 400, 2, true, true), { dip (1, 1) }),
                     parse (tamsel (100, 201, 300, 400, 2, true, true), { pot (100, 201, 300, 400, none, none) }),
                     clear(),
                     parse (tamsel (100, 201, 300, 400, 2, true, true), { pot (100, 201, 300, 400, none, none), dip (1, 1) }),
                 });
}

// With the modifier index at 4, toggle 2 makes knob 1 read 1023, 3 makes it 511 and 1 makes it 0,
// while 0 lets the real 300 through. The comparison uses the substituted value: the second package
// has the same bytes as the first, yet it delivers because 1023 differs from 300.
TEST_F (HardwareStatusParsers, TamselToggleStandsInForKnobOne)
{
    HardwareStatusPackageParserTamsel parser;
    run (parser, {
                     parse (tamsel (300, 1, 2, 3, 2, false, false), { pot (300, 1, 2, 3, none, none), dip (0, 0) }),
                     toggleModifierAt (4),
                     parse (tamsel (300, 1, 2, 3, 2, false, false), { pot (1023, 1, 2, 3, none, none) }),
                     parse (tamsel (300, 1, 2, 3, 3, false, false), { pot (511, 1, 2, 3, none, none) }),
                     parse (tamsel (300, 1, 2, 3, 1, false, false), { pot (0, 1, 2, 3, none, none) }),
                     parse (tamsel (300, 1, 2, 3, 0, false, false), { pot (300, 1, 2, 3, none, none) }),
                     parse (tamsel (300, 1, 2, 3, 2, false, false), { pot (1023, 1, 2, 3, none, none) }),
                     clear(), // also forgets the toggle modifier
                     parse (tamsel (300, 1, 2, 3, 2, false, false), { pot (300, 1, 2, 3, none, none), dip (0, 0) }),
                 });
}

// The first package is all zeros and must still be delivered, so a parser's starting values may
// not look like real zeros. Both classes read the same 6-byte layout.
TEST_F (HardwareStatusParsers, MiniFamilies)
{
    HardwareStatusPackageParserTamselMini miniParser (1);
    HardwareStatusPackageParserTamselMiniCompGate miniCompGateParser;

    // The casts give the braced list one element type, which the loop needs because the two
    // parsers are of different classes.
    for (HardwareStatusPackageParser* parser : { (HardwareStatusPackageParser*) &miniParser, (HardwareStatusPackageParser*) &miniCompGateParser })
        run (*parser, {
                          parse (mini (0, 0, 0), { pot (0, 0, 0, none, none, none) }),
                          parse (mini (0, 0, 0), {}),
                          parse (mini (0, 0, 1023), { pot (0, 0, 1023, none, none, none) }),
                          clear(),
                          parse (mini (0, 0, 1023), { pot (0, 0, 1023, none, none, none) }),
                      });
}

// Knob values are unsigned 16-bit: 65535 arrives as 65535, not as -1.
TEST_F (HardwareStatusParsers, CompGate)
{
    HardwareStatusPackageParserTamselCompGate parser (true);
    run (parser, {
                     parse (compGate (1, 2, 3, 4, true, false), { pot (1, 2, 3, 4, none, none), dip (1, 0) }),
                     parse (compGate (1, 2, 3, 4, false, true), { dip (0, 1) }),
                     parse (compGate (1, 2, 3, 4, false, true).bit (10, 5, true).bit (10, 6, true), {}), // Tamsel's DIP bits mean nothing here
                     parse (compGate (65535, 2, 3, 4, false, true), { pot (65535, 2, 3, 4, none, none) }),
                 });
}

// The value at offset 12 travels in the potentiometer message, so going from 500 to 501 sends the
// knobs again as well.
TEST_F (HardwareStatusParsers, Wemp)
{
    HardwareStatusPackageParserTamselWemp parser;
    run (parser, {
                     parse (wemp (1, 2, 3, 4, 500, false, false), { pot (1, 2, 3, 4, 500, none), dip (0, 0) }),
                     parse (wemp (1, 2, 3, 4, 501, false, false), { pot (1, 2, 3, 4, 501, none) }),
                     parse (wemp (1, 2, 3, 4, 501, true, true), { dip (1, 1) }),
                     parse (wemp (1, 2, 3, 4, 501, true, true), {}),
                 });
}

// Expected order within one package is toggles, ADC, potentiometers, DIP switches. The toggle 2
// values 0, 2, 3 and 1 cover each combination of its two separate bits.
TEST_F (HardwareStatusParsers, J7)
{
    HardwareStatusPackageParserJ7 parser;
    run (parser, {
                     parse (j7 (1, 2, 3, 4, 1, 0, 800, true, false), { toggles (1, 0), adc (800), pot (1, 2, 3, 4, none, none), dip (1, 0) }),
                     parse (j7 (1, 2, 3, 4, 1, 0, 800, true, false), { adc (800) }), // the pedal reading comes every time
                     parse (j7 (1, 2, 3, 4, 1, 2, 800, true, false), { toggles (1, 2), adc (800) }),
                     parse (j7 (1, 2, 3, 4, 1, 3, 800, true, false), { toggles (1, 3), adc (800) }),
                     parse (j7 (1, 2, 3, 4, 3, 1, 65535, true, false), { toggles (3, 1), adc (65535) }),
                     parse (j7 (9, 2, 3, 4, 3, 1, 0, false, true), { adc (0), pot (9, 2, 3, 4, none, none), dip (0, 1) }),
                     clear(),
                     parse (j7 (9, 2, 3, 4, 3, 1, 0, false, true), { toggles (3, 1), adc (0), pot (9, 2, 3, 4, none, none), dip (0, 1) }),
                 });
}

// Expected order is potentiometers, DIP switches, pedal sense. DIP and pedal bits share byte 26,
// yet a change in one must not deliver the other.
TEST_F (HardwareStatusParsers, PirsaYL6)
{
    HardwareStatusPackageParserPirsaYL6 parser;
    run (parser, {
                     parse (pirsa (1, 2, 3, 4, 5, 6, false, true, true), { pot (1, 2, 3, 4, 5, 6), dip (0, 1), sense (1) }),
                     parse (pirsa (1, 2, 3, 4, 5, 700, false, true, true), { pot (1, 2, 3, 4, 5, 700) }),
                     parse (pirsa (1, 2, 3, 4, 50, 700, false, true, true), { pot (1, 2, 3, 4, 50, 700) }),
                     parse (pirsa (1, 2, 3, 4, 50, 700, false, true, false), { sense (0) }),
                     parse (pirsa (1, 2, 3, 4, 50, 700, true, true, false), { dip (1, 1) }),
                     parse (pirsa (1, 2, 3, 4, 50, 700, true, true, false), {}),
                     clear(),
                     parse (pirsa (1, 2, 3, 4, 50, 700, true, true, false), { pot (1, 2, 3, 4, 50, 700), dip (1, 1), sense (0) }),
                 });
}

// Toggle bytes are read as signed: 0xFF gives -1 and 0x80 gives -128. For the pedal, 0xBF has each
// bit set except 6, so it still reads as inserted.
TEST_F (HardwareStatusParsers, Brisko)
{
    HardwareStatusPackageParserBrisko parser;
    run (parser, {
                     parse (brisko (1, 2, 0x00), { toggles (1, 2), sense (1) }),
                     parse (brisko (1, 2, 0x00), {}),
                     parse (brisko (1, 2, 0x40), { sense (0) }),
                     parse (brisko (1, 2, 0xBF), { sense (1) }), // only bit 6 counts
                     parse (brisko (0xFF, 2, 0xBF), { toggles (-1, 2) }),
                     parse (brisko (0xFF, 0x80, 0xBF), { toggles (-1, -128) }),
                     clear(),
                     parse (brisko (0xFF, 0x80, 0xBF), { toggles (-1, -128), sense (1) }),
                 });
}

TEST_F (HardwareStatusParsers, NullListenerStillUpdatesLastValues)
{
    HardwareStatusPackageParserPirsaYL6 parser;
    listenTo (parser);
    // Has to follow listenTo(), which sets all five listeners.
    parser.potentiometerListener = nullptr;

    // The knob values go unheard here but are still stored as the last ones; the other two
    // messages arrive as usual.
    run (parser, { parse (pirsa (1, 2, 3, 4, 5, 6, true, false, true), { dip (1, 0), sense (1) }) }, false);
    parser.potentiometerListener = &recorder;
    run (parser, {
                     parse (pirsa (1, 2, 3, 4, 5, 6, true, false, true), {}), // the missed change is not delivered late
                     parse (pirsa (1, 2, 3, 4, 5, 7, true, false, true), { pot (1, 2, 3, 4, 5, 7) }),
                 },
         false);
}

// A parser must check the size before it reads anything, so that a short package neither delivers
// nor stores part of its values.
TEST_F (HardwareStatusParsers, PackageOneByteShortIsIgnoredWhole)
{
    struct Family
    {
        std::unique_ptr<HardwareStatusParserBase> parser;
        // The two packages differ in values that remain after the last byte is cut off, so reading
        // the shortened second one would show up as a message.
        Package first, second;
    };

    Family families[] = {
        { std::make_unique<HardwareStatusPackageParserTamsel>(), tamsel (1, 2, 3, 4, 0, true, false), tamsel (5, 6, 7, 8, 0, false, true) },
        { std::make_unique<HardwareStatusPackageParserTamselMini> (0), mini (1, 2, 3), mini (4, 5, 6) },
        { std::make_unique<HardwareStatusPackageParserTamselMiniCompGate>(), mini (1, 2, 3), mini (4, 5, 6) },
        { std::make_unique<HardwareStatusPackageParserTamselCompGate> (false), compGate (1, 2, 3, 4, true, false), compGate (5, 6, 7, 8, false, true) },
        { std::make_unique<HardwareStatusPackageParserTamselWemp>(), wemp (1, 2, 3, 4, 5, true, false), wemp (6, 7, 8, 9, 10, false, true) },
        { std::make_unique<HardwareStatusPackageParserJ7>(), j7 (1, 2, 3, 4, 1, 1, 5, true, false), j7 (6, 7, 8, 9, 2, 2, 10, false, true) },
        { std::make_unique<HardwareStatusPackageParserPirsaYL6>(), pirsa (1, 2, 3, 4, 5, 6, true, false, true), pirsa (7, 8, 9, 10, 11, 12, false, true, false) },
        { std::make_unique<HardwareStatusPackageParserBrisko>(), brisko (1, 2, 0x00), brisko (3, 4, 0x40) },
    };

    for (auto& family : families)
    {
        // Adds the family's name to failures inside the loop, since the checks are shared by all
        // the rows.
        SCOPED_TRACE (family.parser->getClassName());
        auto& parser = *family.parser;
        listenTo (parser);

        auto full = family.first.get();
        // Ties the sizes written in the package helpers to the size the parser itself states.
        EXPECT_EQ (full.size(), parser.getPackageSize());
        parser.parseHardwareStatusPackage (full);
        // Shows that the parser is connected and reads the full package; otherwise the silence
        // checked below would prove nothing.
        EXPECT_FALSE (recorder.take().empty());

        auto truncated = family.second.shortenedBy (1);
        parser.parseHardwareStatusPackage (truncated);
        juce::Array<juce::uint8> empty;
        parser.parseHardwareStatusPackage (empty);
        // One check covers both the truncated and the empty package.
        EXPECT_TRUE (recorder.take().empty());

        // The short packages left the last values alone: the first package again changes nothing.
        parser.parseHardwareStatusPackage (full);
        // The J7 family sends its ADC reading with each full package, so that type is allowed
        // here; for the other families the list should be empty and the body does not run.
        for (const auto& delivered : recorder.take())
            EXPECT_EQ (delivered.type, MessageType::ExpressionPedalADCValueReceivedMessage);
    }
}

// A new parser must start with no toggle modifier, index -1, and without a potentiometer listener;
// the caller sets these afterwards.
TEST (HardwareStatusParserFactory, MakesTheFamilyItsNameSays)
{
    namespace names = productDefinitions::HardwareStatusParserNames;

    for (const char* name : names::all)
    {
        auto parser = createHardwareStatusParser (name, 0, false);
        // Stops the test here on null, because the lines below use the pointer.
        ASSERT_NE (parser, nullptr) << name;
        auto* base = dynamic_cast<HardwareStatusParserBase*> (parser.get());
        ASSERT_NE (base, nullptr);
        EXPECT_STREQ (base->getClassName(), name);
        EXPECT_EQ (parser->toggleSwitchModifierPackageIndex, -1);
        EXPECT_EQ (parser->potentiometerListener, nullptr);
    }

    // Checks the real class for two families, as the loop above only compares the name a parser
    // gives for itself.
    EXPECT_NE (dynamic_cast<HardwareStatusPackageParserJ7*> (createHardwareStatusParser (names::j7, 0, false).get()), nullptr);
    EXPECT_NE (dynamic_cast<HardwareStatusPackageParserBrisko*> (createHardwareStatusParser (names::brisko, 0, false).get()), nullptr);

    // Names have to match exactly: the base class name, a lower-case spelling and a trailing space
    // each give a null pointer rather than a default parser.
    for (const char* refused : { "", "HardwareStatusPackageParser", "hardwarestatuspackageparserj7", "HardwareStatusPackageParserJ7 " })
        EXPECT_EQ (createHardwareStatusParser (refused, 1, true), nullptr) << '"' << refused << '"';
}

// The integer has to arrive at the mini parser and the flag at the CompGate one. The value -5
// shows that the integer is passed on without clamping.
TEST (HardwareStatusParserFactory, ArgumentsReachMiniAndCompGate)
{
    namespace names = productDefinitions::HardwareStatusParserNames;
    const DeviceHardwareStatusParserFactory factory;

    for (int argument : { 0, 1, -5 })
    {
        auto parser = factory.createParser (names::tamselMini, argument, true);
        auto* mini = dynamic_cast<HardwareStatusPackageParserTamselMini*> (parser.get());
        ASSERT_NE (mini, nullptr);
        EXPECT_EQ (mini->getArgument(), argument);
    }

    for (bool flag : { false, true })
    {
        auto parser = factory.createParser (names::tamselCompGate, 3, flag);
        auto* compGateParser = dynamic_cast<HardwareStatusPackageParserTamselCompGate*> (parser.get());
        ASSERT_NE (compGateParser, nullptr);
        EXPECT_EQ (compGateParser->getFlag(), flag);
    }

    EXPECT_EQ (factory.createParser ("Unknown", 0, false), nullptr);
}

// Holds the numbers and texts fixed, since message dispatch goes by these type numbers; a
// renumbered message fails here.
TEST (HardwareStatusMessages, TypesAndTexts)
{
    const DipSwitchValuesMessage dipMessage (0, 1);
    const ToggleSwitchChangedMessage toggleMessage (2, 3);
    const ExpressionPedalSenseMessage senseMessage (1);
    const ExpressionPedalADCValueReceivedMessage adcMessage (4095);

    const std::tuple<const BaseMessage*, int, const char*> rows[] = {
        { &dipMessage, 16, "DipSwitchValuesMessage" },
        { &toggleMessage, 5, "ToggleSwitchChangedMessage" },
        { &senseMessage, 17, "ExpressionPedalSenseMessage" },
        { &adcMessage, 29, "ExpressionPedalADCValueReceivedMessage" },
    };

    for (const auto& [message, type, text] : rows)
    {
        EXPECT_EQ (getMessageType (*message), type);
        EXPECT_EQ (message->getInfo(), text);
    }

    const PotentiometerValuesMessage potMessage (1, 2, 3, 65535, 0, 1023);
    EXPECT_EQ (getMessageType (potMessage), 15);
    const auto info = potMessage.getInfo();
    // The text begins with a number and a colon, as in "12: PotentiometerValuesMessage:". Only its
    // form is checked, not its value, and the rest is compared from that first colon on.
    const auto counter = info.upToFirstOccurrenceOf (":", false, false);
    // containsOnly() is true for an empty string, so isNotEmpty() is needed to demand at least one
    // digit.
    EXPECT_TRUE (counter.isNotEmpty() && counter.containsOnly ("0123456789")) << info;
    EXPECT_EQ (info.fromFirstOccurrenceOf (":", true, false), ": PotentiometerValuesMessage:\nv1 = 1\nv2 = 2\nv3 = 3\nv4 = 65535\nwemp1 = 0\nexpr1 = 1023");
}
} // namespace

// The stages of the audio preset signal, each on its own and chained: framed bytes, symbols, samples.
#include "BeamingDemodulator.h"

#include "app/Beaming.h"
#include "app/SonoPlateByteStream.h"
#include "app/SonoPlatePcmStream.h"
#include "app/sonoPlateBitStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace
{
using beamingtest::Bytes;

Bytes patterned (size_t size, std::uint8_t (*byteAt) (size_t))
{
    Bytes bytes (size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = byteAt (i);
    return bytes;
}

// Never 0x1B, so that only CRCs could add escapes.
std::uint8_t lowNibble (size_t i) { return static_cast<std::uint8_t> (i & 0x0F); }
// The worst case for framing: each data byte has to be doubled.
std::uint8_t allEscapes (size_t) { return 0x1B; }
// Depends on the index alone, so a failing case gives the same bytes on the next run.
std::uint8_t scrambled (size_t i) { return static_cast<std::uint8_t> ((i * 2654435761u) >> 13); }

// Uses the stream's own makePayload, so comparisons with it test the framing and not the payload's
// layout. The exact frames and the product id cases pin that layout with literal bytes.
Bytes payloadOf (juce::uint16 productId, const Bytes& data)
{
    return SonoPlateByteStream::makePayload (productId, data);
}

//==============================================================================
TEST (SonoPlateByteStream, ExactFramesOfSmallPresets)
{
    struct Case
    {
        const char* what;
        Bytes data;
        Bytes expected;
    };

    // In the first case 1B 00 and 1B 01 enclose each frame. The header holds 00, the block count
    // 01, B8 1E over the block's CRC, and EC A3 over those four bytes. The block holds number 01,
    // count 01, a six-byte prefix with product id 00 64, the data and its CRC D5 DF. The other two
    // cases have a CRC containing 1B, which must be doubled just as data would be.
    const Case cases[] = {
        { "plain",
          { 0x01, 0x02, 0x03 },
          { 0x1B, 0x00, 0x00, 0x01, 0xB8, 0x1E, 0xEC, 0xA3, 0x1B, 0x01, 0x1B, 0x00, 0x01, 0x01, 0x00, 0x20, 0x1F, 0x00, 0x64, 0x02, 0x01, 0x02, 0x03, 0xD5, 0xDF, 0x1B, 0x01 } },
        { "block CRC 1B 15",
          { 0x98 },
          { 0x1B, 0x00, 0x00, 0x01, 0x8F, 0xCA, 0x83, 0xB5, 0x1B, 0x01, 0x1B, 0x00, 0x01, 0x01, 0x00, 0x20, 0x1F, 0x00, 0x64, 0x02, 0x98, 0x1B, 0x1B, 0x15, 0x1B, 0x01 } },
        { "header CRC 1B EB",
          { 0x00, 0x01 },
          { 0x1B, 0x00, 0x00, 0x01, 0xA4, 0x55, 0x1B, 0x1B, 0xEB, 0x1B, 0x01, 0x1B, 0x00, 0x01, 0x01, 0x00, 0x20, 0x1F, 0x00, 0x64, 0x02, 0x00, 0x01, 0xCF, 0x70, 0x1B, 0x01 } },
    };

    for (const auto& c : cases)
    {
        const SonoPlateByteStream stream (100, c.data);
        ASSERT_TRUE (stream.isValid()) << c.what;
        EXPECT_EQ (stream.getNumBlocks(), 1) << c.what;
        EXPECT_EQ (stream.getOutput(), c.expected) << c.what;
    }

    // Blocks are numbered from 1, and the CRC is sent high byte first: 0xD5DF appears as D5 DF
    // above.
    EXPECT_EQ (SonoPlateByteStream (100, Bytes { 0x01, 0x02, 0x03 }).getBlockCrc (1), 0xD5DF);
}

TEST (SonoPlateByteStream, CutsPayloadIntoBlocksOfUpTo64Bytes)
{
    struct Case
    {
        size_t payloadSize;
        std::vector<size_t> blockDataSizes;
    };

    // The largest payload there is: 255 x 64 = 16,320 bytes.
    const std::vector<size_t> twoHundredFiftyFiveFull (255, 64);
    // The sizes sit around the block limit: 128 is an exact multiple and must not get an empty
    // third block, while 129 leaves a third block of one byte.
    const Case cases[] = {
        { 7, { 7 } },
        { 64, { 64 } },
        { 106, { 64, 42 } },
        { 128, { 64, 64 } },
        { 129, { 64, 64, 1 } },
        { 16320, twoHundredFiftyFiveFull },
    };

    for (const auto& c : cases)
    {
        // Six bytes of the payload are the prefix, so the data is that much shorter: a payload of
        // 7 has one data byte.
        const auto data = patterned (c.payloadSize - 6, scrambled);
        const SonoPlateByteStream stream (100, data);
        ASSERT_TRUE (stream.isValid()) << c.payloadSize;
        EXPECT_EQ (stream.getPayload(), payloadOf (100, data));
        EXPECT_EQ (stream.getNumBlocks(), static_cast<int> (c.blockDataSizes.size()));

        const auto frames = beamingtest::unframe (stream.getOutput());
        ASSERT_TRUE (frames.has_value()) << c.payloadSize;
        // The extra frame is the header, which comes first, so block k is found at index k.
        ASSERT_EQ (frames->size(), c.blockDataSizes.size() + 1) << c.payloadSize;
        for (size_t k = 0; k < c.blockDataSizes.size(); ++k)
        {
            // Number, count and two CRC bytes add four to the data of a block.
            EXPECT_EQ ((*frames)[k + 1].size(), c.blockDataSizes[k] + 4) << c.payloadSize << " block " << k + 1;
            const auto& block = (*frames)[k + 1];
            EXPECT_EQ (stream.getBlockCrc (static_cast<int> (k + 1)), (block[block.size() - 2] << 8) | block.back());
        }

        // Every number, count and CRC checks out on the receiving side.
        EXPECT_EQ (beamingtest::payloadOfFrames (*frames), stream.getPayload()) << c.payloadSize;
    }
}

TEST (SonoPlateByteStream, HundredBytePresetWithoutEscapesGives132Bytes)
{
    const SonoPlateByteStream stream (100, patterned (100, lowNibble));
    EXPECT_EQ (stream.getPayload().size(), 106u);
    EXPECT_EQ (stream.getNumBlocks(), 2);
    // The header frame takes 6 bytes and 4 of markers, 10 in all. The blocks take 64 + 4 + 4 = 72
    // and 42 + 4 + 4 = 50. That makes 132, provided that no CRC holds a 1B.
    EXPECT_EQ (stream.getOutput().size(), 132u);
}

TEST (SonoPlateByteStream, RefusesDataThatNeedsMoreThan255Blocks)
{
    // With the prefix, 16,314 data bytes make 16,320, which fills 255 blocks exactly. One byte
    // more would need block 256, and number and count are single bytes.
    EXPECT_TRUE (SonoPlateByteStream (100, Bytes (16314, 0x42)).isValid());

    const SonoPlateByteStream tooLong (100, Bytes (16315, 0x42));
    EXPECT_FALSE (tooLong.isValid());
    // A refused stream is empty throughout, and asking it for a block CRC gives 0 rather than a
    // read out of range.
    EXPECT_TRUE (tooLong.getOutput().empty());
    EXPECT_EQ (tooLong.getNumBlocks(), 0);
    EXPECT_EQ (tooLong.getBlockCrc (1), 0);
}

TEST (SonoPlateByteStream, ProductIdOfThePayload)
{
    struct Case
    {
        int modelId;
        Bytes prefix;
    };

    // Seven of the models share the signal id 0x6C; the others keep their own. 0x1234 shows that
    // the id is split with its high byte first, as 12 34.
    const Case cases[] = {
        { 125, { 0x00, 0x20, 0x1F, 0x00, 0x6C, 0x02 } },
        { 1, { 0x00, 0x20, 0x1F, 0x00, 0x6C, 0x02 } },
        { 14, { 0x00, 0x20, 0x1F, 0x00, 0x6C, 0x02 } },
        { 15, { 0x00, 0x20, 0x1F, 0x00, 0x6C, 0x02 } },
        { 116, { 0x00, 0x20, 0x1F, 0x00, 0x6C, 0x02 } },
        { 124, { 0x00, 0x20, 0x1F, 0x00, 0x6C, 0x02 } },
        { 126, { 0x00, 0x20, 0x1F, 0x00, 0x6C, 0x02 } },
        { 100, { 0x00, 0x20, 0x1F, 0x00, 0x64, 0x02 } },
        { 2, { 0x00, 0x20, 0x1F, 0x00, 0x02, 0x02 } },
        { 127, { 0x00, 0x20, 0x1F, 0x00, 0x7F, 0x02 } },
        { 0x1234, { 0x00, 0x20, 0x1F, 0x12, 0x34, 0x02 } },
    };

    for (const auto& c : cases)
    {
        const SonoPlateByteStream stream (Beaming::getSignalProductId (c.modelId), Bytes { 0xAA });
        // The payload is the prefix and one data byte, seven in all, so the six bytes copied here
        // are there.
        const Bytes prefix (stream.getPayload().begin(), stream.getPayload().begin() + 6);
        EXPECT_EQ (prefix, c.prefix) << "model " << c.modelId;
        EXPECT_EQ (stream.getPayload().back(), 0xAA);
    }
}

//==============================================================================
TEST (SonoPlateBitStream, LayoutFollowsTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        int preamble;
    };

    // Each preamble length is odd, as an alternating run that begins and ends on 1 has to be.
    // 48,000.9 gives the same as 48,000.
    const Case cases[] = {
        { 44100.0, 73 },
        { 48000.0, 81 },
        { 48000.9, 81 },
        { 8000.0, 13 },
        { 192000.0, 321 },
    };

    // 00 and FF test long runs of equal bits, 80 and 01 the order of the bits, and 1B shows that
    // this stage passes the escape byte through like any other.
    const Bytes bytes { 0x00, 0xFF, 0x1B, 0x80, 0x01, 0xA5 };

    for (const auto& c : cases)
    {
        const auto symbols = sonoPlateBitStream::makeSymbols (bytes, c.sampleRate);
        EXPECT_EQ (sonoPlateBitStream::getNumPreambleSymbols (c.sampleRate), c.preamble);
        EXPECT_EQ (symbols.size(), sonoPlateBitStream::getNumSymbols (bytes.size(), c.sampleRate));
        // 1,240 is the lead-in of 1,200, the gap of 10 and the trail of 30, and a byte takes ten
        // symbols. At 44,100 Hz that is 1,240 + 73 + 60 = 1,373.
        EXPECT_EQ (symbols.size(), static_cast<size_t> (1240 + c.preamble + 10 * 6)) << c.sampleRate;

        const auto layout = beamingtest::readSymbols (symbols);
        ASSERT_TRUE (layout.has_value()) << c.sampleRate;
        EXPECT_EQ (layout->leadIn, 1200);
        EXPECT_EQ (layout->preamble, c.preamble);
        EXPECT_EQ (layout->gap, 10);
        EXPECT_EQ (layout->bytes, bytes);
        EXPECT_EQ (layout->trail, 30);
    }

    // 132 framed bytes at 44,100 Hz.
    EXPECT_EQ (sonoPlateBitStream::getNumSymbols (132, 44100.0), 2633u);
}

TEST (SonoPlateBitStream, UnsupportedSampleRatesGiveNoSymbolsAndNoSamples)
{
    // 7,999.99 and 192,001 lie just outside the accepted 8,000 and 192,000. NaN compares false
    // with everything, so a test that merely looks for too small or too large would let it
    // through.
    const double rates[] = { 0.0, -44100.0, 2400.0, 7999.99, 192001.0, 1.0e12, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };
    const Bytes bytes { 0x01 };

    for (const auto rate : rates)
    {
        EXPECT_FALSE (sonoPlateBitStream::isSupportedSampleRate (rate)) << rate;
        EXPECT_EQ (sonoPlateBitStream::getNumPreambleSymbols (rate), 0) << rate;
        EXPECT_TRUE (sonoPlateBitStream::makeSymbols (bytes, rate).empty()) << rate;

        // Given ready-made symbols, so the sample stage has to refuse the rate by itself.
        const SonoPlatePcmStream pcm (Bytes (100, 1), rate);
        EXPECT_FALSE (pcm.isValid()) << rate;
        EXPECT_EQ (pcm.getNumSamples(), 0) << rate;
    }
}

//==============================================================================
TEST (SonoPlatePcmStream, SizesAndTonesFollowTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        int samplesPerSymbol;
        double one, zero;
    };

    // Samples per symbol are the rate over 2,400, rounded down: 44,100 / 2,400 = 18.375 gives 18.
    // The tones are rate / 7 and one and a half times that, from the rate without its fraction.
    const Case cases[] = {
        { 44100.0, 18, 6300.0, 9450.0 },
        { 48000.0, 20, 6857.142857, 10285.714286 },
        { 44100.7, 18, 6300.0, 9450.0 },
        { 8000.0, 3, 1142.857143, 1714.285714 },
        { 96000.0, 40, 13714.285714, 20571.428571 },
    };

    for (const auto& c : cases)
    {
        const SonoPlatePcmStream pcm (Bytes (50, 1), c.sampleRate);
        ASSERT_TRUE (pcm.isValid()) << c.sampleRate;
        EXPECT_EQ (pcm.getSampleRate(), std::floor (c.sampleRate));
        // This is the nominal rate. With 18 whole samples per symbol, 44,100 Hz really gives 2,450
        // symbols a second.
        EXPECT_EQ (pcm.getSymbolRate(), 2400.0);
        EXPECT_EQ (pcm.getNumSymbols(), 50);
        EXPECT_EQ (pcm.getSamplesPerSymbol(), c.samplesPerSymbol) << c.sampleRate;
        // 20,000 silent samples follow the last symbol: 50 x 18 + 20,000 = 20,900 at 44,100 Hz.
        EXPECT_EQ (pcm.getNumSamples(), 50 * c.samplesPerSymbol + 20000) << c.sampleRate;
        EXPECT_NEAR (pcm.getFrequencyOfOne(), c.one, 1.0e-5) << c.sampleRate;
        EXPECT_NEAR (pcm.getFrequencyOfZero(), c.zero, 1.0e-5) << c.sampleRate;
    }
}

TEST (SonoPlatePcmStream, HundredBytePresetAt44100Hz)
{
    const SonoPlateByteStream bytes (100, patterned (100, lowNibble));
    const auto symbols = sonoPlateBitStream::makeSymbols (bytes.getOutput(), 44100.0);
    const SonoPlatePcmStream pcm (symbols, 44100.0);

    EXPECT_EQ (sonoPlateBitStream::getNumPreambleSymbols (44100.0) - 1, 72);
    // The 132 framed bytes give 1,240 + 73 + 1,320 = 2,633 symbols, and 2,633 x 18 + 20,000 =
    // 67,394 samples.
    EXPECT_EQ (pcm.getNumSymbols(), 2633);
    EXPECT_EQ (pcm.getSamplesPerSymbol(), 18);
    EXPECT_EQ (pcm.getNumSamples(), 67394);
}

TEST (SonoPlatePcmStream, PhaseRunsOnAcrossSymbolsAndEndsInSilence)
{
    // The fixed seed gives the same symbols on each run, with both kinds of tone change among
    // them.
    std::mt19937 random (117);
    Bytes symbols (3000);
    for (auto& s : symbols)
        s = static_cast<std::uint8_t> (random() & 1);

    for (const double rate : { 44100.0, 48000.0, 8000.0 })
    {
        const SonoPlatePcmStream pcm (symbols, rate);
        ASSERT_TRUE (pcm.isValid());
        const auto* x = pcm.getSamples();
        const int perSymbol = pcm.getSamplesPerSymbol();
        const int signalEnd = pcm.getNumSamples() - 20000;
        ASSERT_EQ (signalEnd, 3000 * perSymbol);

        // The phase starts at zero, so the signal begins without a click.
        EXPECT_EQ (x[0], 0.0f) << rate;

        float loudest = 0.0f;
        for (int i = 0; i < pcm.getNumSamples(); ++i)
            loudest = std::max (loudest, std::abs (x[i]));
        // The peak is bounded from both sides: samples stay within 0.5, and at least one comes
        // close to it, which a silent or much too quiet signal would fail.
        EXPECT_LE (loudest, 0.5f) << rate;
        EXPECT_GT (loudest, 0.45f) << rate;

        // The steepest step the higher tone makes between two samples.
        const double steepest = std::sin (1.5 * std::numbers::pi / 7.0) + 1.0e-6;
        // The phase step per sample: 2 pi / 7 for a 1 and 3 pi / 7 for a 0.
        const auto step = [] (const std::uint8_t symbol)
        { return (symbol != 0 ? 2.0 : 3.0) * std::numbers::pi / 7.0; };

        int boundariesChecked = 0;
        // Starts at 2 because the prediction needs the two samples before it.
        for (int i = 2; i < signalEnd; ++i)
        {
            // Three samples of one tone follow a sine: x[i] = 2 cos(step) x[i-1] - x[i-2]. At a boundary the
            // first sample of the next symbol must still continue the previous tone, which a phase jump breaks.
            const int symbol = i / perSymbol;
            const bool atBoundary = i % perSymbol == 0;
            // With 18 samples per symbol, sample 18 still continues the first tone, and the step
            // from 18 to 19 is the first of the second tone. Samples 17, 18 and 19 therefore fit
            // neither sine.
            if (i % perSymbol == 1)
                continue; // its three samples straddle two tones

            // At a boundary the earlier symbol's tone applies, so sample 18 is predicted with the
            // tone of symbol 0.
            const double w = step (symbols[static_cast<size_t> (atBoundary ? symbol - 1 : symbol)]);
            const double predicted = 2.0 * std::cos (w) * x[i - 1] - x[i - 2];
            ASSERT_NEAR (x[i], predicted, 2.0e-6) << rate << " Hz, sample " << i;

            if (atBoundary)
            {
                // Neighbouring samples of a sine of amplitude 0.5 differ by at most 2 x 0.5 x sin
                // (w / 2). For the higher tone that is sin (1.5 pi / 7), about 0.623.
                EXPECT_LE (std::abs (x[i] - x[i - 1]), steepest) << rate << " Hz, sample " << i;
                ++boundariesChecked;
            }
        }
        // 3,000 symbols have 2,999 boundaries, so none was skipped by the loop.
        EXPECT_EQ (boundariesChecked, 2999);

        for (int i = signalEnd; i < pcm.getNumSamples(); ++i)
            ASSERT_EQ (x[i], 0.0f) << rate << " Hz, sample " << i;
    }
}

//==============================================================================
TEST (BeamingSignal, RoundTripThroughAReceiver)
{
    struct Case
    {
        double sampleRate;
        Bytes data;
    };

    // 122 data bytes and the prefix fill two blocks exactly, and 123 spill into a third. The cases
    // of pure escapes double the data on the air, and the rates run from 9 to 80 samples per
    // symbol.
    const Case cases[] = {
        { 44100.0, { 0x01 } },
        { 44100.0, patterned (100, lowNibble) },
        { 48000.0, patterned (122, scrambled) },
        { 48000.0, patterned (123, scrambled) },
        { 44100.0, patterned (200, allEscapes) },
        { 96000.0, patterned (300, allEscapes) },
        { 22050.0, patterned (1000, scrambled) },
        { 192000.0, patterned (64, scrambled) },
    };

    for (const auto& c : cases)
    {
        const SonoPlateByteStream bytes (107, c.data);
        ASSERT_TRUE (bytes.isValid());
        const auto symbols = sonoPlateBitStream::makeSymbols (bytes.getOutput(), c.sampleRate);
        const SonoPlatePcmStream pcm (symbols, c.sampleRate);
        ASSERT_TRUE (pcm.isValid());

        // The span borrows the samples, so pcm has to stay alive until the receiver is done.
        const std::span<const float> samples (pcm.getSamples(), static_cast<size_t> (pcm.getNumSamples()));
        // The symbol count keeps the receiver out of the silent tail, which would otherwise read
        // as further zeros and lengthen the trail.
        const auto received = beamingtest::receive (samples, pcm.getNumSymbols(), pcm.getSamplesPerSymbol());
        ASSERT_TRUE (received.has_value()) << c.sampleRate << " Hz, " << c.data.size() << " bytes";
        EXPECT_EQ (*received, payloadOf (107, c.data)) << c.sampleRate << " Hz, " << c.data.size() << " bytes";
    }
}

TEST (BeamingSignal, ReceiverRejectsACorruptedSignal)
{
    // Shows the receiver checks what it reads: one flipped bit inside a block fails its CRC.
    const SonoPlateByteStream bytes (100, patterned (20, lowNibble));
    auto framed = bytes.getOutput();
    // Behind this byte come 1B 01, two CRC bytes and the last data byte, so without an escaped CRC
    // it is data byte 18, and 0x02 becomes 0x06. No marker is touched, so the frames still parse
    // and the CRC is what fails.
    framed[framed.size() - 6] ^= 0x04;
    // The symbols are made after the change, so start and stop bits are intact and the symbol
    // layout still reads.
    const auto symbols = sonoPlateBitStream::makeSymbols (framed, 44100.0);
    const SonoPlatePcmStream pcm (symbols, 44100.0);

    const std::span<const float> samples (pcm.getSamples(), static_cast<size_t> (pcm.getNumSamples()));
    EXPECT_FALSE (beamingtest::receive (samples, pcm.getNumSymbols(), pcm.getSamplesPerSymbol()).has_value());
}
} // namespace

/*
 * Swaps a new signal in on one thread and hands its samples out in blocks on another, with one
 * lock around the shared stream, buffer, length and position.
 */
#include "app/BeamingPlayer.h"

#include <algorithm>

void BeamingPlayer::startPlaying (std::unique_ptr<SonoPlatePcmStream> newStream)
{
    jassert (newStream != nullptr && newStream->isValid());
    if (newStream == nullptr || ! newStream->isValid())
        return;

    {
        const juce::ScopedLock sl (lock);
        std::swap (stream, newStream);
        buffer = stream->getSamples();
        totalSamples = stream->getNumSamples();
        playPosition = 0;
        busy = true;
    }

    // newStream now holds the previous signal, destroyed here, outside the lock.
}

int BeamingPlayer::pullSamples (float* destination, int numSamples) noexcept
{
    if (destination == nullptr || numSamples <= 0)
        return 0;

    int copied = 0;
    {
        const juce::ScopedLock sl (lock);
        if (buffer != nullptr)
        {
            // With 1000 samples in total, position 900 and a request for 256, this copies 100; the
            // fill below then writes 156 zeros and the busy flag clears.
            copied = std::min (numSamples, totalSamples - playPosition);
            std::copy_n (buffer + playPosition, copied, destination);
            playPosition += copied;

            if (playPosition >= totalSamples)
                busy = false;
        }
    }

    std::fill (destination + copied, destination + numSamples, 0.0f);
    return copied;
}

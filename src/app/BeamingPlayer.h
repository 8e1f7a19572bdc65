// The audio output an encoded preset signal is handed to: it keeps the signal's samples and where
// playback stands. No audio device drives it in this version.
#pragma once

#include "app/SonoPlatePcmStream.h"

#include <atomic>
#include <memory>

class BeamingPlayer
{
public:
    explicit BeamingPlayer (double outputSampleRate) noexcept
        : sampleRate (outputSampleRate)
    {
    }

    double getSampleRate() const noexcept { return sampleRate; }

    // Set from the hand-over of a signal until it has been played; read without the lock.
    bool isBusy() const noexcept { return busy.load(); }

    // Guards the stream, the buffer, its length and the play position.
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    // Makes stream (valid) the signal to play from its start, destroys the previous one and sets the busy
    // flag. Message thread.
    void startPlaying (std::unique_ptr<SonoPlatePcmStream> stream);

    // Copies up to numSamples of the signal from the play position into destination and fills the rest
    // with silence; the busy flag clears when the signal's end has been reached. Audio thread.
    int pullSamples (float* destination, int numSamples) noexcept;

    // Read under getLock().
    const SonoPlatePcmStream* getStream() const noexcept { return stream.get(); }
    const float* getBuffer() const noexcept { return buffer; }
    int getTotalSamples() const noexcept { return totalSamples; }
    int getPlayPosition() const noexcept { return playPosition; }

private:
    const double sampleRate;
    juce::CriticalSection lock;
    std::atomic<bool> busy { false };
    std::unique_ptr<SonoPlatePcmStream> stream;
    const float* buffer = nullptr;
    int totalSamples = 0;
    int playPosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeamingPlayer)
};

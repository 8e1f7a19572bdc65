// Writes the content database the program ships, as its segments, and the picture archives, from the
// content fixture:
//   sonoplate-shipped-content --out DIR --archives N
// On success DIR holds "dbsegmentaa" to "dbsegmentac" (empty where the database needs fewer), the
// archives "zip_img1.zip" to "zip_imgN.zip" and "shipped.stamp". On failure it says why, exits with 1
// and leaves none of them, so the next build generates again.
#include "shippeddatabase/ShippedContent.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: sonoplate-shipped-content --out DIR --archives N" << std::endl;
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::String out;
    int archives = 0;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (juce::CharPointer_UTF8 (argv[i]));
        const auto hasValue = i + 1 < argc;

        if (argument == "--out" && hasValue)
            out = juce::String (juce::CharPointer_UTF8 (argv[++i]));
        else if (argument == "--archives" && hasValue && juce::String (argv[i + 1]).containsOnly ("0123456789"))
            archives = juce::String (argv[++i]).getIntValue();
        else
            return usage();
    }

    if (out.isEmpty() || archives <= 0)
        return usage();

    // The settings files of the content cache and the model save through timers.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto error = shippedcontent::generate (juce::File::getCurrentWorkingDirectory().getChildFile (out), archives);

    if (error.isNotEmpty())
    {
        std::cerr << "sonoplate-shipped-content: " << error << std::endl;
        return 1;
    }

    return 0;
}

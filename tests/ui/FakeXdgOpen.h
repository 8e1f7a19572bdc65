// A fake xdg-open first on PATH for the object's life: each call writes its arguments, NUL-separated, to
// a file of its own, so a test sees exactly what ui::openInBrowser handed on. The working folder is the
// fake's own meanwhile, so a command smuggled into an address would leave its files in root.
#pragma once

#include "support/TempFolder.h"
#include "support/juce/RecordingMessageListener.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <vector>

namespace uitest
{
class FakeXdgOpen
{
public:
    FakeXdgOpen()
    {
        calls.createDirectory();
        const auto bin = root.getChildFile ("bin");
        bin.createDirectory();
        const auto script = bin.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nout='" + calls.getFullPathName() + "'\n"
                                    + "printf '%s\\0' \"$@\" > \"$out/$$.tmp\" && mv \"$out/$$.tmp\" \"$out/$$.args\"\n",
                                false,
                                false,
                                "\n");
        script.setExecutePermission (true);
        ::setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
        root.setAsCurrentWorkingDirectory();
    }

    ~FakeXdgOpen()
    {
        ::setenv ("PATH", oldPath.toRawUTF8(), 1);
        oldDirectory.setAsCurrentWorkingDirectory();
    }

    int callCount() const { return calls.getNumberOfChildFiles (juce::File::findFiles, "*.args"); }

    // Waits (bounded) until count calls have finished; the arguments of every finished call.
    std::vector<juce::StringArray> waitForCalls (int count) const
    {
        testsupport::pumpUntil ([&]
                                { return callCount() >= count; },
                                "xdg-open to be called " + std::to_string (count) + " times",
                                10000);

        std::vector<juce::StringArray> result;
        for (const auto& file : calls.findChildFiles (juce::File::findFiles, false, "*.args"))
        {
            juce::MemoryBlock data;
            file.loadFileAsData (data);
            juce::StringArray arguments;
            const auto* text = static_cast<const char*> (data.getData());
            for (size_t start = 0, i = 0; i < data.getSize(); ++i)
                if (text[i] == '\0')
                {
                    arguments.add (juce::String::fromUTF8 (text + start, (int) (i - start)));
                    start = i + 1;
                }
            result.push_back (arguments);
        }
        return result;
    }

private:
    const testsupport::TempFolder folder { "sonoplate-fake-xdg-open" };

public:
    const juce::File root { folder.path().string() };

private:
    const juce::File calls { root.getChildFile ("calls") };
    const juce::String oldPath { juce::SystemStats::getEnvironmentVariable ("PATH", {}) };
    const juce::File oldDirectory { juce::File::getCurrentWorkingDirectory() };
};
} // namespace uitest

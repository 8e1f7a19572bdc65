// The seven messages of the content threads: type numbers, payloads and the texts they describe
// themselves with.
#include "content/ContentMessages.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// One row of the table: how to build a message, and the type number and text it must then report.
struct Case
{
    // Each lambda's pointer to a concrete message converts to one to BaseMessage, so the loop sees
    // only the base and getInfo() has to give the concrete class's text through it.
    std::function<std::unique_ptr<BaseMessage>()> make;
    int type;
    juce::String info;
};

TEST (ContentMessages, EachHasItsTypeAndDescribesItself)
{
    // The numbers run from 76 to 81 and then go on at 83. Flags print as 1 or 0, and an empty
    // result text still leaves the line break after "progressEndResultInfo =".
    // ProgressUpdateMessage takes progress, message, ID but prints the ID first; 0.25 is exact in
    // binary, so no rounding digits can show up in its text.
    const Case cases[] = {
        { [] { return std::make_unique<ContentReadyMessage>(); }, 76, "ContentReadyMessage" },
        { [] { return std::make_unique<DownloadAndUpdateAllOnlineContentIsDoneMessage>(); }, 77, "DownloadAndUpdateAllOnlineContentIsDoneMessage" },
        { [] { return std::make_unique<DownloadAndUpdateActiveBetaContentIsDoneMessage> (true, "text"); }, 78,
          "DownloadAndUpdateActiveBetaContentIsDoneMessage\nwasSuccessful = 1\nprogressEndResultInfo =\ntext" },
        { [] { return std::make_unique<CleanDBAndDownloadPublicContentIsDoneMessage> (false, ""); }, 79,
          "CleanDBAndDownloadPublicContentIsDoneMessage\nwasSuccessful = 0\nprogressEndResultInfo =\n" },
        { [] { return std::make_unique<ProgressUpdateMessage> (0.25f, "Downloading 1 of 6 packages...", "downloadAndUpdateAllOnlineContent"); }, 80,
          "ProgressUpdateMessage, \nprogressID = downloadAndUpdateAllOnlineContent\nprogress = 0.25\nmessage = Downloading 1 of 6 packages..." },
        { [] { return std::make_unique<DownloadAndUpdatePublicContentIsDoneMessage> (true, "Added 2 new SonoPlates\n\nUpdated 0 existing SonoPlates"); }, 81,
          "DownloadAndUpdatePublicContentIsDoneMessage\nwasSuccessful = 1\nprogressEndResultInfo =\nAdded 2 new SonoPlates\n\nUpdated 0 existing SonoPlates" },
        { [] { return std::make_unique<DeviceAppearOfflineMessage>(); }, 83, "DeviceAppearOfflineMessage" },
    };

    for (const auto& c : cases)
    {
        const auto message = c.make();
        EXPECT_EQ (message->messageType, c.type) << c.info;
        // The free function must agree with the field read above; the streamed info names the
        // failing row.
        EXPECT_EQ (getMessageType (*message), c.type) << c.info;
        EXPECT_EQ (message->getInfo(), c.info);
    }
}
} // namespace

// The developer tab that switches the live content database between encrypted and clear.
#pragma once

#include "model/DataModel.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DazevorAvovuDatabaseToolsView : public juce::Component
{
public:
    DazevorAvovuDatabaseToolsView();
    ~DazevorAvovuDatabaseToolsView() override;

    void resized() override;

    // Silent: the outcome goes to the log only.
    void encryptDatabase();
    void decryptDatabase();

    ImageAndTextButtonWithBorder encryptButton { "Encrypt database" };
    ImageAndTextButtonWithBorder decryptButton { "Decrypt database" };
    juce::SharedResourcePointer<DataModel> dataModel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuDatabaseToolsView)
};

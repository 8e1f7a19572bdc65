// The user interface's entry into the application logic: each operation does at most one small step in
// the model or the database and hands a message to the application.
#pragma once

#include "app/EditorMessages.h"
#include "app/GatewayMessages.h"
#include "app/LibraryMessages.h"

#include "model/DataModel.h"

/*  Process-wide through juce::SharedResourcePointer<UItoGenericJuceGateway>; the application takes the
    first reference while it is built, after ModelEnvironment::install, and the gateway's own reference
    to the DataModel is what brings the model into being.

    Message thread only. A message is either posted to the listener's queue or delivered: built on the
    stack and handed to listener->handleMessage before the operation returns. With no listener the
    database or model step still happens, nothing is sent and a line is logged.

    Presets are renamed and deleted only when they are stored user presets: the library offers these
    actions for nothing else, and a content preset must survive a stray id. */
class UItoGenericJuceGateway
{
public:
    UItoGenericJuceGateway();
    ~UItoGenericJuceGateway();

    // The application; set by its initialise and cleared when it goes. Not owned.
    juce::MessageListener* listener = nullptr;

    //==============================================================================
    // Delivers StoreSonoplateToTargetMessage (33), then logs "store sonoplate to device from editor"
    // or "... from detail view" with the model's custom dimensions.
    void editorStoreSonoplateToTarget();
    void detailViewStoreSonoplateToTarget();

    // Renames the user preset; posts SonoplateRenamedMessage (62) when its row was renamed (the same
    // name again counts). An unknown id or a content preset: nothing changes, nothing is posted.
    void renameSonoplate (const juce::String& id, const juce::String& name);

    // Deletes the user preset and always posts UserSonoplateDeletedMessage (60): deleted is true only
    // when its row went; an unknown id or a content preset is left alone and reported as not deleted.
    void deleteSonoplate (const juce::String& id);

    // Stores a user preset with the source's data, MIDI id, effect, template and description under the
    // name; an empty newId is filled with a new id. Posts SonoplateCopiedMessage (63) only when stored.
    void copySonoplate (const juce::String& id, const juce::String& name, juce::String& newId);

    // Stores the active slot's values as a new user preset under the name, marks the slot as holding it
    // and delivers SavingUserSonoplateSucceededMessage (57). No active template, or one without a
    // content effect id: nothing is stored or delivered.
    void saveNewSonoplate (const juce::String& name, juce::String& newId);

    // Renames every board of the current product with the id (under the board lock), then posts
    // BoardRenamedMessage (67), also when no board matched.
    void renameBoard (const juce::String& boardId, const juce::String& name);

    // Post UploadSonoplateToCloudMessage (89), DownloadSonoplatesFromCloudMessage (90) and
    // UserLoggedInToPersonalCloudSolutionMessage (91).
    void uploadSonoplateToCloud();
    void downloadSonoplatesFromCloud();
    void userLoggedInToPersonalCloudSolution();

    // Delivers ExportSonoplateMessage (53) with the export dialog's three texts.
    void exportSonoplateMessage (const juce::String& text1, const juce::String& text2, const juce::String& text3);

    // Deliver SendEnterBoardModeMessage (64) and SendLeavingBoardModeMessage (65).
    void sendEnterBoardModeMessage();
    void sendLeavingBoardModeMessage();

private:
    void post (BaseMessage* message);
    void deliver (const BaseMessage& message);
    void storeToTarget (const juce::String& eventName);

    // The stored preset when it is a user preset; null (and logged) otherwise.
    BE_Sonoplate::Ptr findUserSonoplate (const juce::String& id, const char* action);

    juce::SharedResourcePointer<DataModel> dataModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UItoGenericJuceGateway)
};

// Application views for the core's tests: every call of every area recorded in order as text
// ("invokeCommand 2101568"), the questions answered from values the test sets, and any call off the
// message thread a test failure.
#pragma once

#include "app/ApplicationViews.h"

#include <gtest/gtest.h>

namespace testsupport
{
// Stands in for the application's user interface by being the views object and its five areas at
// once. The overrides of those areas turn their arguments into text and pass it to record, which
// checks the calling thread and appends to the one call list; questions go through answer, which
// records them and then returns a preset value. Nothing is drawn and no state follows from a call,
// except that the message listener is kept. ApplicationFixture hands ownership to the core and
// keeps a raw pointer, so the list can be read only while the core lives. Tests clear or count the
// list between steps.
class RecordingApplicationViews : public ApplicationViews
    , public MainContentView
    , public DeviceInformationView
    , public EditorView
    , public LibraryView
    , public AccountView
{
public:
    // Every area is this recorder, so the calls of all areas land in one list in their order.
    MainContentView& mainContent() override { return *this; }
    DeviceInformationView& deviceInformation() override { return *this; }
    EditorView& editor() override { return *this; }
    LibraryView& library() override { return *this; }
    AccountView& account() override { return *this; }

    // The calls so far, oldest first.
    juce::StringArray calls;

    // The questions' answers.
    juce::CommandID shownDialog = 0;
    // Read at the moment of the call, so a test can change an answer between two questions. No
    // recorded command alters it: finishLibrarianGettingReady, for example, leaves this true until
    // the test resets it.
    bool gettingReady = false;
    int librarianTab = 0;
    bool librarianVisible = false;
    bool librarianInBoardMode = false;
    bool showsBoards = false;

    // The listener last passed to setMessageListener, not owned here; null before the first call
    // and again after a call with null.
    juce::MessageListener* messageListener = nullptr;

    // The text an invokeCommand call is recorded as.
    static juce::String invokeCommandCall (juce::CommandID id) { return "invokeCommand " + juce::String ((int) id); }

    // How often a call whose text starts with prefix was made.
    int count (const juce::String& prefix) const
    {
        // The match is on plain text, not on whole words: "setEditor" counts both setEditorVisible
        // and setEditorTitle, and "onPresetChanged 1" also counts "onPresetChanged 12". Compare
        // list entries for equality where the exact argument matters.
        int n = 0;
        for (const auto& call : calls)
            n += call.startsWith (prefix) ? 1 : 0;
        return n;
    }

    void setMainContentEnabled (bool on) override { record ("setMainContentEnabled", on); }
    void relayout() override { record ("relayout"); }
    // The whole text goes in as the name with no arguments, so the entry equals what
    // invokeCommandCall returns for the same id, and a thread failure names the id too.
    void invokeCommand (juce::CommandID id) override { record (invokeCommandCall (id)); }
    void onMidiDeviceConnected() override { record ("onMidiDeviceConnected"); }
    void onDeviceAppearOffline() override { record ("onDeviceAppearOffline"); }
    void onPresetChanged (int n) override { record ("onPresetChanged", n); }
    void onBoardSignalChainDirectionChanged() override { record ("onBoardSignalChainDirectionChanged"); }
    void onPotentiometerValuesChanged() override { record ("onPotentiometerValuesChanged"); }
    void onStatusParametersReceived() override { record ("onStatusParametersReceived"); }
    void onHardwareStatusPackageReceived (const juce::String& text) override { record ("onHardwareStatusPackageReceived", text); }
    // Only the size is kept, so a 12-byte block reads "onLogReceived 12" whatever its content. The
    // cast is needed: a size_t converts equally well to the bool and int overloads of record, and
    // the call would be ambiguous.
    void onLogReceived (const juce::MemoryBlock& block) override { record ("onLogReceived", (int) block.getSize()); }
    void onUsageLogReceived (const juce::MemoryBlock& block) override { record ("onUsageLogReceived", (int) block.getSize()); }
    void updateInfoTexts() override { record ("updateInfoTexts"); }
    void setWhatsNewText (const juce::String& text) override { record ("setWhatsNewText", text); }
    void setDamagedDatabaseReport (const appdatabase::DamagedDatabaseReport& report) override
    {
        // The count comes first and the path last, so a path with spaces still leaves the count
        // readable as the first word after the name.
        record ("setDamagedDatabaseReport", juce::String (report.presetsCarriedOver) + " " + report.keptAt.getFullPathName());
    }
    // Questions land in the list like commands do, so a test that compares the complete list must
    // expect them as well.
    juce::CommandID shownProgressDialog() override { return answer ("shownProgressDialog", shownDialog); }
    void setProgress (juce::CommandID id, double value, const juce::String& text) override
    {
        // The arguments are joined before record sees them, so an empty text still leaves the
        // space after the value at the end of the entry.
        record ("setProgress", juce::String ((int) id) + " " + juce::String (value) + " " + text);
    }
    void onProgressEnabledProcessDone (juce::CommandID id, bool success, const juce::String& text) override
    {
        record ("onProgressEnabledProcessDone", juce::String ((int) id) + " " + juce::String ((int) success) + " " + text);
    }
    void openBluetoothMidiPairing() override { record ("openBluetoothMidiPairing"); }
    void setMessageListener (juce::MessageListener* listener) override
    {
        // The explicit juce::String matters: a bare string literal would convert to bool before it
        // converts to juce::String, pick the bool overload and record "1" for both cases.
        record ("setMessageListener", juce::String (listener != nullptr ? "core" : "none"));
        messageListener = listener;
    }

    void showEditor() override { record ("showEditor"); }
    void removeEditor() override { record ("removeEditor"); }
    void deleteEditorContent() override { record ("deleteEditorContent"); }
    void setEditorVisible (bool on) override { record ("setEditorVisible", on); }
    void createEditorContent() override { record ("createEditorContent"); }
    void rebuildEditorModel() override { record ("rebuildEditorModel"); }
    void reloadEditorValues() override { record ("reloadEditorValues"); }
    void setEditorTitle (const juce::String& name) override { record ("setEditorTitle", name); }
    void confirmEditorSaved() override { record ("confirmEditorSaved"); }
    void refreshParameterControl (int e, int p) override { record ("refreshParameterControl", juce::String (e) + " " + juce::String (p)); }
    void updateProductSettings (const juce::String& json) override { record ("updateProductSettings", json); }
    void showDipSwitches (int on1, int on2) override { record ("showDipSwitches", juce::String (on1) + " " + juce::String (on2)); }
    void onExpressionPedalSenseChanged() override { record ("onExpressionPedalSenseChanged"); }
    void showGainCurves() override { record ("showGainCurves"); }
    void showExpressionPedalMapping (int set, const juce::Array<juce::uint16>& values) override
    {
        // Records the set and the number of values, not the values: set 1 with 32 entries reads
        // "showExpressionPedalMapping 1 32".
        record ("showExpressionPedalMapping", juce::String (set) + " " + juce::String (values.size()));
    }
    void setExpressionPedalPosition (juce::uint16 v) override { record ("setExpressionPedalPosition", (int) v); }
    void appendTrace (const juce::String& text) override { record ("appendTrace", text); }

    void refreshLibrarySearch (bool keep) override { record ("refreshLibrarySearch", keep); }
    void refreshLibraryDetail (bool send) override { record ("refreshLibraryDetail", send); }
    void updateLibraryOnMidiChange() override { record ("updateLibraryOnMidiChange"); }
    void updateDetailViewTitle() override { record ("updateDetailViewTitle"); }
    void setDetailViewVisible (bool on) override { record ("setDetailViewVisible", on); }
    void setEmptyContentViewVisible (bool on) override { record ("setEmptyContentViewVisible", on); }
    void showEmptyContentMessage() override { record ("showEmptyContentMessage"); }
    void resetLibraryDetailPane() override { record ("resetLibraryDetailPane"); }
    void resetLibraryToRoot() override { record ("resetLibraryToRoot"); }
    void setLibraryHiddenItems (const juce::Array<int>& products, const juce::StringArray& artists) override
    {
        juce::StringArray productTexts;
        for (const auto id : products)
            productTexts.add (juce::String (id));
        // The brackets keep the two lists apart and an empty one visible: products 3 and 7 with no
        // artists read "setLibraryHiddenItems [3,7] []".
        record ("setLibraryHiddenItems", "[" + productTexts.joinIntoString (",") + "] [" + artists.joinIntoString (",") + "]");
    }
    bool isLibrarianGettingReady() override { return answer ("isLibrarianGettingReady", gettingReady); }
    void finishLibrarianGettingReady() override { record ("finishLibrarianGettingReady"); }
    int getLibrarianTab() override { return answer ("getLibrarianTab", librarianTab); }
    bool isLibrarianVisible() override { return answer ("isLibrarianVisible", librarianVisible); }
    bool isLibrarianInBoardMode() override { return answer ("isLibrarianInBoardMode", librarianInBoardMode); }
    void enterLibrarianDeviceBoardMode() override { record ("enterLibrarianDeviceBoardMode"); }
    void clearLibrarianBoardMode() override { record ("clearLibrarianBoardMode"); }
    void onBoardModeAcknowledged() override { record ("onBoardModeAcknowledged"); }
    bool libraryShowsBoards() override { return answer ("libraryShowsBoards", showsBoards); }
    void showBoardTransferProgress (const juce::String& text) override { record ("showBoardTransferProgress", text); }
    void rebuildBoardsList() override { record ("rebuildBoardsList"); }

    void showAccountSignedIn() override { record ("showAccountSignedIn"); }
    // The flag follows the message as 1 or 0. With an empty message both separators remain, so the
    // entry has two spaces: "showLoginPage  1".
    void showLoginPage (const juce::String& message, bool keep) override { record ("showLoginPage", message + " " + juce::String ((int) keep)); }
    void showProfileReply (const juce::String& message, bool clear) override { record ("showProfileReply", message + " " + juce::String ((int) clear)); }
    void showLoggedOut (const juce::String& message, bool keep) override { record ("showLoggedOut", message + " " + juce::String ((int) keep)); }

private:
    // The other overloads and answer end here, so the thread check and the text format have one
    // place. The check comes first but does not stop the call from being recorded. The list has no
    // lock; it relies on calls arriving on the message thread.
    void record (const juce::String& name, const juce::String& arguments = {})
    {
        checkThread (name);
        // Empty arguments add no trailing space, so setWhatsNewText with an empty text is recorded
        // as just its name.
        calls.add (arguments.isEmpty() ? name : name + " " + arguments);
    }

    void record (const juce::String& name, bool value) { record (name, juce::String (value ? "1" : "0")); }
    void record (const juce::String& name, int value) { record (name, juce::String (value)); }

    // T follows the field passed in, so the same helper serves bool, int and command id answers.
    // The value is copied before the call is recorded.
    template <typename T>
    T answer (const juce::String& name, T value)
    {
        record (name);
        return value;
    }

    static void checkThread (const juce::String& name)
    {
        // Asks for the manager without creating one, because creating it here would make the
        // calling thread the message thread and the check would then pass on any thread. No
        // manager at all therefore counts as a failure.
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr || ! manager->isThisTheMessageThread())
            ADD_FAILURE() << "ApplicationViews::" << name << " called off the message thread";
    }
};
} // namespace testsupport

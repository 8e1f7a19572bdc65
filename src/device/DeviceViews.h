// What the device link asks of the pages: the application core implements it over its views; tests
// record the calls.
#pragma once

class DeviceViews
{
public:
    virtual ~DeviceViews() = default;

    // A preset from the device was stored or changed: the library runs its search again.
    virtual void refreshLibrary() = 0;

    // The connected device's serial number changed: the settings page's device texts are rebuilt.
    virtual void refreshDeviceInfo() = 0;

    // The device's knob, switch or pedal positions changed: the open editor's modifier and waveform
    // views read them again.
    virtual void knobPositionsChanged() = 0;

    // The device changed a parameter of the current slot: the open editor's controls of that effect and
    // parameter read their value again.
    virtual void parameterChanged (int effect, int parameter) = 0;

    // The device sent the current slot's status parameters: the open editor's switches read them again.
    virtual void statusParametersChanged() = 0;

    // The device's live preset was loaded into the current slot: every control of the open editor
    // reads its value again and the modifier view refreshes.
    virtual void editorValuesReloaded() = 0;

    // The current slot holds another preset: the editor's model is built again.
    virtual void rebuildEditorModel() = 0;

    // The editor's content is made again from its model and laid out.
    virtual void recreateEditor() = 0;

    // The device chose or filled the shown board slot: the library searches again, shows the detail
    // view of the selected preset, hides the editor and lays the page out again.
    virtual void showLibraryDetail() = 0;
};

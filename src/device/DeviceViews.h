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
};

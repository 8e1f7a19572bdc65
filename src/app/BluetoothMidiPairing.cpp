/*
 * Opens the platform's Bluetooth MIDI pairing dialogue once the permission is granted; a refusal
 * or a missing dialogue ends in a log line.
 */
#include "app/BluetoothMidiPairing.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace bluetoothmidi
{
void openPairingWindow()
{
    // The callback captures nothing, so it may run after this function has returned. Availability
    // is checked after the grant, so a refusal is logged as such even where no dialogue exists.
    juce::RuntimePermissions::request (juce::RuntimePermissions::bluetoothMidi,
                                       [] (bool granted)
                                       {
                                           if (! granted)
                                           {
                                               juce::Logger::writeToLog ("Bluetooth MIDI pairing: the permission was refused");
                                               return;
                                           }

                                           if (! juce::BluetoothMidiDevicePairingDialogue::isAvailable())
                                           {
                                               juce::Logger::writeToLog ("Bluetooth MIDI pairing: this system has no pairing window");
                                               return;
                                           }

                                           juce::BluetoothMidiDevicePairingDialogue::open();
                                       });
}
} // namespace bluetoothmidi

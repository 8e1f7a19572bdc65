// The system's Bluetooth LE MIDI pairing window, for the page that offers it. Devices paired there
// appear as ordinary MIDI ports, which device discovery finds.
#pragma once

namespace bluetoothmidi
{
// Asks for the Bluetooth MIDI permission; on a grant opens the pairing window where the platform has
// one, elsewhere writes a log line. A refusal does nothing more than a log line. Message thread; where
// the permission is asked asynchronously the window opens later.
void openPairingWindow();
} // namespace bluetoothmidi

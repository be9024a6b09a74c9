// The desktop's answers to the host bridge.
#pragma once

#include <string>

struct DesktopHostOptions {
    // Whether feedback may start the desktop's mail handler (off for headless runs).
    bool openMailHandler = true;
    // Where the machine's id is read from.
    std::string machineIdPath = "/etc/machine-id";
};

// Registers the desktop's methods: the device id (the game's own hash of the machine id), the banner off, feedback through
// the mail handler, sharing onto the clipboard (reported as done once the text is there). The offer wall, the full-screen advert
// and the update check have no desktop counterpart and stay unregistered.
void registerDesktopHost(const DesktopHostOptions& options = {});

// The machine id: the file's first line without surrounding blanks; empty when it cannot be read.
std::string readMachineId(const std::string& path);

// The device id for a machine id: 32 lowercase hex digits, the HMAC-SHA256 keyed by the machine id over
// the game's application id, cut to 128 bits and marked as a version-4 UUID (systemd's app-specific id).
// Stable for one machine and not reversible; empty for an empty machine id.
std::string appSpecificDeviceId(const std::string& machineId);

#include "audio/device_output.h"

#include "core/error_log.h"

bool OpenDeviceOutput(Mixer&) {
    LogInfoInt("Sound Devices", 0);
    return false;
}

void CloseDeviceOutput() {}

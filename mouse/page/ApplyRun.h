#pragma once
// One apply run: brings the device in line with a snapshot of the page's
// configuration. It runs on the worker thread and touches no control and no
// file: what the page has to show or store afterwards comes back in the
// outcome, which the page takes over on the UI thread.
#include "device/DeviceSettings.h"
#include "macro/MacroStore.h"
#include "mouse/MouseConfig.h"
#include "mouse/page/PageDecisions.h"

#include <atomic>
#include <cstdint>
#include <functional>

struct ApplyJob {
    ApplyRequest request;
    MouseConfig config;        // snapshot; curporfile is the run's profile
    MacroStore store;          // snapshot of the macro groups
    int linkType = 1;          // 1 wired, 2 through the receiver
    bool bridge = false;       // the bridge holds the device
    uint16_t bridgeSyncIds[4] = {};  // last ids the bridge answered
    bool profileFromDevice = false;  // the device itself switched the profile
    int selectedKey = 0;
};

struct ApplyOutcome {
    bool written = false;           // something of the profile was written
    int profile = 0;                // the profile the run worked on
    bool profileAdopted = false;    // the device's active profile was taken (and differs)
    bool idsRead = false;
    uint16_t deviceSyncIds[4] = {}; // read from the device (wired and receiver)
    bool readBack = false;          // the device's state was read back
    int ledMode = -1, dpiStage = -1, rateOption = -1;
    bool renewed = false;           // new ids were made; newIds[n] is 0 where not renewed
    uint16_t newIds[4] = {};
    bool profileFromDeviceUsed = false;
    bool bridgeRefresh = false;     // a bridge full run: refresh the key texts and the panel
    bool failed = false;            // a write did not reach the device: the run stopped there
                                    // and renewed no id
};

// Repetitions of each partial write: 1 wired or over the bridge, else the
// model's WriteTimes (below 1 counts as 4).
int ApplyWriteTimes(const ApplyJob& job);

// Runs the job on `image`. `changesPending` is asked before new sync ids are
// made: while newer changes wait for their own run, the id stays as it is so
// that the device is not marked up to date without them. A run whose write
// fails stops there and renews no id, and a whole write clears the device's
// id before it starts: equal ids always mean that the device holds what was
// last written for the profile, also after a run cut off at any report. An id
// of 0 (none yet) never counts as equal.
ApplyOutcome RunApply(ApplyJob& job, DeviceSettings& image, const std::function<bool()>& changesPending);

#include "mouse/page/ApplyRun.h"

#include "device/DeviceCommands.h"
#include "device/HidMailbox.h"
#include "device/HidTransport.h"

#include <algorithm>

namespace {

struct Run {
    ApplyJob& job;
    DeviceSettings& image;
    ApplyOutcome out;
    int writeTimes = 1;

    uint8_t P() const { return static_cast<uint8_t>(out.profile); }

    void Fill()
    {
        job.config.curporfile = out.profile;
        image.LoadFromConfig(job.config, job.store);
    }

    // One item, `writeTimes` times; false (and the run failed) when the
    // device took none of them.
    bool Repeat(int type, int sub)
    {
        int32_t item = kWriteNothing;
        for (int t = 0; t < writeTimes; ++t)
            item = RepeatedWriteResult(item, image.WriteSetting(type, P(), sub));
        return Took(item != kWriteFailed);
    }

    bool Took(bool ok)
    {
        if (!ok)
            out.failed = true;
        return ok;
    }

    // The profile's stored id marks the device up to date.
    bool SameId(uint16_t deviceId) const
    {
        const uint16_t stored = job.config.profileSyncIds[out.profile];
        return stored != 0 && deviceId == stored;
    }

    // Reads one settings value of command 2 into the mailbox; true on success.
    static bool ReadSetting(DeviceSetting sub)
    {
        g_HidMailbox.command = kCmdSettings;
        g_HidMailbox.subCommand = sub;
        return MailboxRead() != 0;
    }

    static void Request(uint8_t command, uint8_t sub = 0, uint8_t stage = 0)
    {
        HidExchangeGuard exchange(HidExchangeLock());
        g_HidMailbox.command = command;
        g_HidMailbox.subCommand = sub;
        g_HidMailbox.readStage = stage;
        MailboxRead();
    }

    bool WritePlanned(const std::vector<PlannedWrite>& plan)
    {
        for (const PlannedWrite& w : plan) {
            if (w.button >= 0) {
                image.currentKeyButton = w.button;
                image.currentKeyIndex = image.buttonKeyIndex[w.button];
            }
            int32_t item = kWriteNothing;
            for (int t = 0; t < writeTimes; ++t) {
                if (w.fire)
                    image.fireRewritePending = 1;
                item = RepeatedWriteResult(item, image.WriteSetting(w.type, P(), w.sub));
            }
            image.fireRewritePending = 0;
            if (!Took(item != kWriteFailed))
                return false;
        }
        return true;
    }

    void Partial()
    {
        const auto plan = PlanPartialWrites(job.request, job.config);
        if (plan.empty())
            return;
        Fill();
        if (WritePlanned(plan) && !job.bridge)
            out.written = true;
    }

    // The whole profile (or its keys), then the changes that were asked for
    // with it (the power-down time is no part of a whole write). The device
    // holds no id ("none") while the profile is being written: a run cut off
    // anywhere leaves ids that differ, and the profile's id goes to the device
    // last, once everything else is there.
    void WriteWhole(bool keysOnly)
    {
        Fill();
        image.syncId[out.profile] = 0;
        if (keysOnly && !Repeat(kCmdSettings, kSettingSyncId))
            return;   // the keys-only write sends no id of its own
        image.keysOnly = keysOnly ? 1 : 0;
        const bool whole = Took(image.ApplyAll());
        image.keysOnly = 0;
        if (!whole)
            return;
        if (!job.bridge)
            out.written = true;
        Partial();
    }

    // The write step of a run: the whole image, or the groups asked for.
    void WriteSettings(bool full, bool keysOnly = false)
    {
        if (full)
            WriteWhole(keysOnly);
        else
            Partial();
    }

    void FullWired()
    {
        const ApplyRequest& r = job.request;
        bool idsOk = false;
        {
            HidExchangeGuard exchange(HidExchangeLock());
            g_HidMailbox = HidMailbox();
            const bool profileOk = ReadSetting(kSettingProfile);
            if (r.adoptProfile && profileOk) {
                const int device = g_HidMailbox.profileIndex > 2 ? 0 : g_HidMailbox.profileIndex;
                out.profileAdopted = device != out.profile;
                out.profile = device;
            }
            idsOk = profileOk && ReadSetting(kSettingSyncId);
            out.idsRead = idsOk;
            for (int n = 0; n < 4; ++n)
                out.deviceSyncIds[n] = idsOk ? g_HidMailbox.syncIds[n] : 0;
        }
        const bool same = idsOk && SameId(out.deviceSyncIds[out.profile]);
        if (same && !r.keysOnly && !r.force) {
            if (r.profileChange || r.adoptProfile) {
                if (r.profileChange) {
                    Fill();
                    if (!Repeat(kCmdSettings, kSettingProfile))
                        return;
                }
                Fill();
                image.ReadBack();
                out.readBack = true;
                out.ledMode = image.ledModeRead;
                out.dpiStage = image.stageRead;
                out.rateOption = image.rateOptionRead;
            }
            Partial();   // changes that were asked for meanwhile
            return;
        }
        // Keys only where the rest of the profile is known to be on the device.
        WriteSettings(true, r.keysOnly && same && !r.force);
    }

    void FullBridge()
    {
        const ApplyRequest& r = job.request;
        if (r.profileChange) {
            Fill();
            if (!Repeat(kCmdSettings, kSettingProfile))
                return;
        }
        if (!job.profileFromDevice && !r.profileChange)
            Request(kCmdSettings, kSettingProfile);
        else
            out.profileFromDeviceUsed = job.profileFromDevice;
        Request(kCmdSettings, kSettingSyncId);
        const int p = out.profile;
        const bool same = SameId(job.bridgeSyncIds[p]);
        if (!same || r.force || r.keysOnly) {
            image.bridgeSubstitute = 1;
            WriteSettings(true, r.keysOnly && same && !r.force);
        } else {
            Fill();
            Request(kCmdDpiStages);
            Request(kCmdLighting, 0, 1);
            Partial();
        }
        out.bridgeRefresh = true;
    }

    void RenewIds(const std::function<bool()>& changesPending)
    {
        if (out.failed || (!out.written && !job.bridge))
            return;
        if (changesPending && changesPending())
            return;   // the run of those changes renews the id
        out.renewed = true;
        for (int n = 0; n < 3; ++n)
            if (job.request.keysOnly || n == out.profile) {
                out.newIds[n] = MakeProfileSyncId();
                job.config.profileSyncIds[n] = out.newIds[n];
            }
        Fill();
        if (!Repeat(kCmdSettings, kSettingSyncId)) {
            out.renewed = false;   // the device may not hold the new id
            std::fill(std::begin(out.newIds), std::end(out.newIds), uint16_t{0});
        }
    }
};

} // namespace

int ApplyWriteTimes(const ApplyJob& job)
{
    if (job.bridge || job.linkType == 1)
        return 1;
    return job.config.feature.WriteTimes < 1 ? 4 : job.config.feature.WriteTimes;
}

ApplyOutcome RunApply(ApplyJob& job, DeviceSettings& image, const std::function<bool()>& changesPending)
{
    Run run{job, image, {}};
    run.out.profile = std::clamp(job.config.curporfile, 0, kProfileCount - 1);
    run.writeTimes = ApplyWriteTimes(job);
    image.writeTimes = run.writeTimes;
    if (job.request.full) {
        if (job.bridge)
            run.FullBridge();
        else
            run.FullWired();
    } else {
        run.WriteSettings(false);
    }
    run.RenewIds(changesPending);
    return run.out;
}

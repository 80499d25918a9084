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

    void Repeat(int type, int sub)
    {
        for (int t = 0; t < writeTimes; ++t)
            image.WriteSetting(type, P(), sub);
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

    void WritePlanned(const std::vector<PlannedWrite>& plan)
    {
        for (const PlannedWrite& w : plan) {
            if (w.button >= 0) {
                image.currentKeyButton = w.button;
                image.currentKeyIndex = image.buttonKeyIndex[w.button];
            }
            for (int t = 0; t < writeTimes; ++t) {
                if (w.fire)
                    image.fireRewritePending = 1;
                image.WriteSetting(w.type, P(), w.sub);
            }
            image.fireRewritePending = 0;
        }
    }

    void Partial()
    {
        const auto plan = PlanPartialWrites(job.request, job.config);
        if (plan.empty())
            return;
        Fill();
        WritePlanned(plan);
        if (!job.bridge)
            out.written = true;
    }

    void WriteWhole()
    {
        out.written = true;
        Fill();
        image.keysOnly = job.request.keysOnly ? 1 : 0;
        image.ApplyAll();
        image.keysOnly = 0;
    }

    // The write step of a run: the whole image, or the groups asked for.
    void WriteSettings(bool full)
    {
        if (full)
            WriteWhole();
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
        const bool same = idsOk && out.deviceSyncIds[out.profile] == job.config.profileSyncIds[out.profile];
        if (same && !r.keysOnly && !r.force) {
            if (r.profileChange || r.adoptProfile) {
                if (r.profileChange) {
                    Fill();
                    Repeat(kCmdSettings, kSettingProfile);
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
        WriteSettings(true);
        if (r.keysOnly)
            Partial();
    }

    void FullBridge()
    {
        const ApplyRequest& r = job.request;
        if (r.profileChange) {
            Fill();
            Repeat(kCmdSettings, kSettingProfile);
        }
        if (!job.profileFromDevice && !r.profileChange)
            Request(kCmdSettings, kSettingProfile);
        else
            out.profileFromDeviceUsed = job.profileFromDevice;
        Request(kCmdSettings, kSettingSyncId);
        const int p = out.profile;
        if (job.bridgeSyncIds[p] != job.config.profileSyncIds[p] || r.force || r.keysOnly) {
            image.bridgeSubstitute = 1;
            Fill();
            image.keysOnly = r.keysOnly ? 1 : 0;
            image.ApplyAll();
            image.keysOnly = 0;
            if (r.keysOnly)
                Partial();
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
        if (!out.written && !job.bridge)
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
        Repeat(kCmdSettings, kSettingSyncId);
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

// CindralInit's start-up of the remote configuration, its fetch and the banner task.
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/utc_text.h"
#include "services/analytics.h"
#include "services/orvin_ads_manager.h"
#include "services/remote_config.h"

using engine::UtcText;

void CindralInit::Awake() {
    object().DontDestroyOnLoad();
    RemoteConfig::Load();
    // The handle guards against a second wait while one is still running, so the banner value is
    // not applied twice for one start.
    if (!bannerTask_.running()) bannerTask_ = StartRoutine(ExecuteLoadAndShowDataAfterTime(10));
}

void CindralInit::Start() {
    // The answer may come after this component is gone, so the callback asks the reference for it
    // and skips only the status field when it gets null. Logging and switching collection on need
    // no instance.
    engine::Ref<CindralInit> self(this);
    RemoteConfig::CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        if (CindralInit* me = self.get()) me->dependencyStatus = status;
        if (status == DependencyStatus::Available) {
            engine::Log::Info("Remote config ready");
        } else {
            engine::Log::Error(std::string("Could not resolve all Cindral dependencies: ") +
                               DependencyStatusName(status));
        }
        // Runs for either answer: a failed check is logged as an error but does not keep
        // collection off.
        RemoteConfig::SetAnalyticsCollectionEnabled(true);
    });
}

void CindralInit::FetchCindral() {
    engine::Log::Info("Fetching data...");
    engine::Ref<CindralInit> self(this);
    RemoteConfig::FetchAsync(0, [self](FetchTask task) {
        if (CindralInit* me = self.get()) me->OnFetchComplete(task);
    });
}

void CindralInit::OnFetchComplete(FetchTask task) {
    // These two branches only log. The method goes on, and what happens to the values is decided
    // by the service's own fetch status below, so one completion can log two lines.
    if (task.isCanceled) {
        engine::Log::Info("Fetch canceled.");
    } else if (task.isFaulted) {
        engine::Log::Info("Fetch encountered an error.");
    }
    const ConfigInfo info = RemoteConfig::Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
            // The only branch that activates anything; after a failed or pending fetch this method
            // leaves the active values as they were.
            RemoteConfig::ActivateAsync();
            engine::Log::Info("Remote data loaded and ready (last fetch time " + UtcText(info.fetchTime) + ").");
            break;
        case LastFetchStatus::Failure:
            // Only a throttled fetch has an end time worth printing. A failure with a reason other
            // than these two is passed over without a line.
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
                engine::Log::Info("Fetch throttled until " + UtcText(info.throttledEndTime));
            } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
                engine::Log::Info("Fetch failed for unknown reason");
            }
            break;
        case LastFetchStatus::Pending:
            engine::Log::Info("Latest Fetch call still pending.");
            break;
        case LastFetchStatus::NoFetchYet:
            break;
    }
}

void CindralInit::LoadAndShowData() {
    OrvinADSManager* ads = OrvinADSManager::instance;
    // Without a manager the value is neither read nor logged, and nothing here tries again later.
    if (ads == nullptr) return;
    const bool value = RemoteConfig::GetBool("Banner");
    engine::Log::Info(std::string("<b><color=red>") + (value ? "True" : "False") + "</color></b>");
    ads->SetBannerVariable(value);
}

engine::Routine CindralInit::ExecuteLoadAndShowDataAfterTime(float time) {
    // The routine is suspended here, so "Banner" is read when the wait ends and reflects whatever
    // has been activated by then.
    co_await engine::WaitForSeconds{time};
    LoadAndShowData();
    bannerTask_ = {};
}

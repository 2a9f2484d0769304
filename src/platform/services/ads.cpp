/*
 * Adverts turn Load() and Show() into requests to a network, which answers by queueing events.
 * Once per frame AdService::ReadInput calls Frame(), which runs the network's timed work, takes
 * the queue and passes each event to Deliver(), where the advert's state moves on, a trace record
 * is written and the game's handler runs. The test network answers from a clock, a seeded
 * generator and a single screen slot. The mutex covers just the queue and the list of existing
 * adverts; advert states, pending loads and the shown advert have no lock and must stay on the
 * main thread.
 */
#include "platform/services/ads.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/app/runner.h"
#include "platform/core/trace.h"

namespace sf {

namespace {

// Not owned: AdService sets and restores it, and a network that dies while current clears it.
AdNetwork* g_network = nullptr;

// Times are sums of frame lengths; allow for their rounding.
constexpr double kTimeSlack = 1e-6;

nlohmann::json AdFields(const FullScreenAd& ad, const char* action) {
    return {{"format", AdFormatName(ad.Format())}, {"unit", ad.UnitId()}, {"action", action}};
}

AdEvent MakeEvent(AdEvent::Kind kind) {
    AdEvent e;
    e.kind = kind;
    return e;
}
AdEvent ErrorEvent(AdEvent::Kind kind, int code, std::string message) {
    AdEvent e = MakeEvent(kind);
    e.error.code = code;
    e.error.message = std::move(message);
    return e;
}

// Exceptions end here as log lines, so one throwing handler does not cost the rest of the batch
// its delivery.
template <class Fn, class... Args>
void CallHandler(const FullScreenAd& ad, const char* name, const Fn& handler, const Args&... args) {
    if (!handler) return;
    Fn copy = handler;  // the handler may replace itself or destroy the advert
    try {
        copy(args...);
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in the ") + AdFormatName(ad.Format()) + " advert's " + name +
                   " handler: " + e.what());
    } catch (...) {
        Log::Error(std::string("unknown exception in the ") + AdFormatName(ad.Format()) + " advert's " + name +
                   " handler");
    }
}

}  // namespace

const char* AdFormatName(AdFormat format) {
    return format == AdFormat::Rewarded ? "rewarded" : "interstitial";
}

// ---- adverts ----

FullScreenAd::FullScreenAd(AdNetwork& network, AdFormat format, std::string unitId)
    : _network(&network), _format(format), _unitId(std::move(unitId)) {
    // The list holds plain pointers, which keep nothing alive; it lets the network's destructor
    // find the adverts that outlive it.
    std::lock_guard lock(network._mutex);
    network._created.push_back(this);
}

FullScreenAd::~FullScreenAd() {
    // The network went first and cleared the pointer, so its mutex and list no longer exist.
    if (!_network) return;
    std::lock_guard lock(_network->_mutex);
    auto& list = _network->_created;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void FullScreenAd::Load(const AdRequest& request) {
    if (!_network || _state == State::Destroyed) return;
    if (_state == State::Showing) {
        // Refused through the queue, like any other answer, and the state stays Showing so the
        // advert on screen carries on.
        _network->Post(shared_from_this(), ErrorEvent(AdEvent::Kind::FailedToLoad, 2, "the advert is showing"));
        return;
    }
    // A loaded advert that is loaded again stops being showable until the new answer arrives.
    _state = State::Loading;
    Trace::Emit("ad", AdFields(*this, "request"));
    _network->StartLoad(shared_from_this(), request);
}

void FullScreenAd::Show() {
    if (!_network || _state == State::Destroyed) return;
    auto self = shared_from_this();
    std::string whyNot;
    // A refusal leaves the state alone: an advert turned away because another is on screen stays
    // Loaded and can be shown later.
    if (_state != State::Loaded) {
        whyNot = _state == State::Showing || _state == State::Closed ? "the advert has already been shown"
                                                                     : "the advert has not loaded";
    } else if (_network->StartShow(self, whyNot)) {
        _state = State::Showing;
        return;
    }
    _network->Post(self, ErrorEvent(AdEvent::Kind::FailedToShow, 1, whyNot));
}

// Setting the state first makes Deliver() drop whatever is still queued for this advert. Clearing
// the handlers frees what they captured, and Forget() comes last because it may release the
// network's reference to the advert.
void FullScreenAd::Destroy() {
    if (_state == State::Destroyed) return;
    _state = State::Destroyed;
    OnAdLoaded = nullptr;
    OnAdFailedToLoad = nullptr;
    OnAdOpening = nullptr;
    OnAdFailedToShow = nullptr;
    OnAdClosed = nullptr;
    OnPaidEvent = nullptr;
    if (auto* r = dynamic_cast<RewardedAd*>(this)) r->OnUserEarnedReward = nullptr;
    if (_network) _network->Forget(*this);
}

// ---- networks ----

AdNetwork::AdNetwork() : _mainThread(std::this_thread::get_id()) {}

AdNetwork::~AdNetwork() {
    std::lock_guard lock(_mutex);
    // The game may still hold these adverts; with a null network their Load() and Show() do
    // nothing.
    for (FullScreenAd* ad : _created) ad->_network = nullptr;
    _created.clear();
    if (g_network == this) g_network = nullptr;
}

AdNetwork* AdNetwork::Current() { return g_network; }
AdNetwork* AdNetwork::SetCurrent(AdNetwork* network) {
    AdNetwork* old = g_network;
    g_network = network;
    return old;
}

// Adverts have to live in a shared_ptr, because Load() and Show() call shared_from_this().
std::shared_ptr<InterstitialAd> AdNetwork::CreateInterstitial(const std::string& unitId) {
    return std::make_shared<InterstitialAd>(AdKey(), *this, unitId);
}

std::shared_ptr<RewardedAd> AdNetwork::CreateRewarded(const std::string& unitId) {
    return std::make_shared<RewardedAd>(AdKey(), *this, unitId);
}

// Queues without calling a handler, so it can be used from inside one. The shared_ptr in the entry
// keeps the advert alive until delivery.
void AdNetwork::Post(std::shared_ptr<FullScreenAd> ad, AdEvent event) {
    std::lock_guard lock(_mutex);
    _queue.push_back({std::move(ad), std::move(event)});
}

void AdNetwork::Frame() {
    if (std::this_thread::get_id() != _mainThread) {
        Log::Error("advert events can only be delivered on the main thread");
        return;
    }
    // Runs before the queue is taken, so a load that falls due now is reported in this same frame.
    Update();
    // Only what was posted before now: handlers that load again at once must not
    // keep this loop going within one frame.
    std::vector<Queued> batch;
    {
        std::lock_guard lock(_mutex);
        // The lock ends before delivery because handlers call Post(), and an advert's destructor
        // locks the same mutex; either would deadlock if it were still held.
        batch.swap(_queue);
    }
    for (Queued& q : batch) Deliver(q);
}

void AdNetwork::Deliver(Queued& q) {
    // The queue entry holds the advert, so this reference survives a handler that drops the game's
    // last pointer.
    FullScreenAd& ad = *q.ad;
    using State = FullScreenAd::State;
    // Checked per event: when a handler destroys an advert, its later events in the same batch are
    // dropped too.
    if (ad._state == State::Destroyed) return;
    const AdEvent& e = q.event;
    switch (e.kind) {
        case AdEvent::Kind::Loaded:
            if (ad._state != State::Loading) return;  // a load that was replaced
            // Set before the handler runs, so OnAdLoaded can call Show() directly.
            ad._state = State::Loaded;
            Trace::Emit("ad", AdFields(ad, "loaded"));
            CallHandler(ad, "OnAdLoaded", ad.OnAdLoaded);
            break;
        case AdEvent::Kind::FailedToLoad: {
            // This also carries the refusal of a Load() made while showing, which is reported
            // without changing the state. In the remaining states the event is stale and ignored.
            if (ad._state == State::Loading) ad._state = State::FailedToLoad;
            else if (ad._state != State::Showing) return;
            auto f = AdFields(ad, "failed");
            f["message"] = e.error.message;
            Trace::Emit("ad", f);
            CallHandler(ad, "OnAdFailedToLoad", ad.OnAdFailedToLoad, e.error);
            break;
        }
        case AdEvent::Kind::Opening:
            Trace::Emit("ad", AdFields(ad, "shown"));
            CallHandler(ad, "OnAdOpening", ad.OnAdOpening);
            break;
        case AdEvent::Kind::FailedToShow: {
            auto f = AdFields(ad, "show-failed");
            f["message"] = e.error.message;
            Trace::Emit("ad", f);
            CallHandler(ad, "OnAdFailedToShow", ad.OnAdFailedToShow, e.error);
            break;
        }
        case AdEvent::Kind::Closed:
            // The state changes at delivery, so between Close() and the next frame the advert
            // still reads as Showing. OnAdClosed can already call Load() again.
            ad._state = State::Closed;
            Trace::Emit("ad", AdFields(ad, "closed"));
            CallHandler(ad, "OnAdClosed", ad.OnAdClosed);
            break;
        case AdEvent::Kind::Reward: {
            // The reward handler exists only on RewardedAd; a reward posted for an interstitial is
            // ignored.
            auto* rewarded = dynamic_cast<RewardedAd*>(&ad);
            if (!rewarded) return;
            auto f = AdFields(ad, "reward");
            f["type"] = e.reward.type;
            f["amount"] = e.reward.amount;
            Trace::Emit("ad", f);
            CallHandler(ad, "OnUserEarnedReward", rewarded->OnUserEarnedReward, e.reward);
            break;
        }
        case AdEvent::Kind::Paid: {
            auto f = AdFields(ad, "paid");
            f["valueMicros"] = e.value.valueMicros;
            f["currency"] = e.value.currencyCode;
            Trace::Emit("ad", f);
            CallHandler(ad, "OnPaidEvent", ad.OnPaidEvent, e.value);
            break;
        }
    }
}

// ---- the test network ----

TestAdNetwork::TestAdNetwork(TestAdConfig config) : _config(std::move(config)), _random(_config.seed) {}

TestAdNetwork* TestAdNetwork::Current() { return dynamic_cast<TestAdNetwork*>(AdNetwork::Current()); }

// Without an engine the clock stands at 0, so loads with a real delay do not come due and
// countdowns do not move.
double TestAdNetwork::Now() const { return Engine::HasCurrent() ? Engine::Current().RealTime() : 0.0; }

double TestAdNetwork::Remaining(const Shown& s) const {
    double left = s.duration - (Now() - s.shownAt);
    return left <= kTimeSlack ? 0.0 : left;
}

void TestAdNetwork::StartLoad(const std::shared_ptr<FullScreenAd>& ad, const AdRequest&) {
    // One pending load per advert: loading again restarts the delay and draws a new result.
    std::erase_if(_loads, [&](const PendingLoad& p) { return p.ad == ad; });
    // Own conversion from the generator's bits, so a seed gives the same answers on
    // every standard library; drawn for every load so the sequence never depends on p.
    const double u = static_cast<double>(_random() >> 11) * 0x1.0p-53;
    const double delay = std::max(0.0, _config.loadDelay);
    // An infinite due time is later than any clock value, so Update() leaves that load pending.
    const double due = std::isinf(delay) ? std::numeric_limits<double>::infinity() : Now() + delay;
    // The result is fixed here, so SetFailProbability() affects later loads only. As u is at least
    // 0 and below 1, probability 0 never fails and 1 always does; at 0.25 a draw of 0.1 fails and
    // 0.25 does not.
    _loads.push_back({ad, due, u < _config.failProbability});
}

bool TestAdNetwork::StartShow(const std::shared_ptr<FullScreenAd>& ad, std::string& whyNot) {
    if (_shown) {
        whyNot = "another advert is showing";
        return false;
    }
    const double duration =
        ad->Format() == AdFormat::Rewarded ? _config.rewardedSeconds : _config.interstitialSeconds;
    // A negative duration becomes 0, a countdown that is over at once.
    _shown = Shown{ad, Now(), std::max(0.0, duration)};
    // Posted ahead of the paid event, so OnAdOpening runs before OnPaidEvent.
    Post(ad, MakeEvent(AdEvent::Kind::Opening));
    // The amount keeps its default of 0: the handler is exercised, but no revenue is reported.
    AdEvent paid = MakeEvent(AdEvent::Kind::Paid);
    paid.value.currencyCode = "USD";
    paid.value.precision = AdValue::Precision::Estimated;
    Post(ad, paid);
    return true;
}

void TestAdNetwork::Forget(FullScreenAd& ad) {
    std::erase_if(_loads, [&](const PendingLoad& p) { return p.ad.get() == &ad; });
    // The screen is freed without a Closed event, in line with Destroy() silencing the advert.
    if (_shown && _shown->ad.get() == &ad) _shown.reset();
}

void TestAdNetwork::Update() {
    const double now = Now();
    std::vector<PendingLoad> due;
    std::erase_if(_loads, [&](PendingLoad& p) {
        if (p.due > now + kTimeSlack) return false;
        due.push_back(std::move(p));
        return true;
    });
    // Changing the delay can put deadlines out of request order: asked at 0 with 3 s and at 1 with
    // 1 s, they fall due at 3 and 2, so the second is answered first when one frame covers both.
    // Equal deadlines keep request order.
    std::stable_sort(due.begin(), due.end(), [](const PendingLoad& a, const PendingLoad& b) { return a.due < b.due; });
    for (PendingLoad& p : due) {
        if (p.fails) Post(p.ad, ErrorEvent(AdEvent::Kind::FailedToLoad, 3, "No fill"));
        else Post(p.ad, MakeEvent(AdEvent::Kind::Loaded));
    }
    GrantRewardIfDue();
}

// Called from both Update() and Close(); the flag keeps the reward to one per showing.
void TestAdNetwork::GrantRewardIfDue() {
    if (!_shown || _shown->rewardGranted || _shown->ad->Format() != AdFormat::Rewarded) return;
    if (Remaining(*_shown) > 0) return;
    _shown->rewardGranted = true;
    AdEvent e = MakeEvent(AdEvent::Kind::Reward);
    e.reward = _config.reward;
    Post(_shown->ad, e);
}

// Returns a copy, so the caller's values do not follow the countdown; ask again each frame.
std::optional<TestAdScreen> TestAdNetwork::Screen() const {
    if (!_shown) return std::nullopt;
    TestAdScreen s;
    s.format = _shown->ad->Format();
    s.unitId = _shown->ad->UnitId();
    s.duration = _shown->duration;
    s.remaining = Remaining(*_shown);
    // A rewarded advert may be left early, giving up the reward.
    s.closeAllowed = s.format == AdFormat::Rewarded || s.remaining <= 0;
    s.rewardGranted = _shown->rewardGranted;
    return s;
}

bool TestAdNetwork::Close() {
    if (!_shown) return false;
    // The countdown may have run out since the last Update(). Granting first saves that reward and
    // queues it ahead of Closed.
    GrantRewardIfDue();
    if (!Screen()->closeAllowed) return false;
    Post(_shown->ad, MakeEvent(AdEvent::Kind::Closed));
    // Frees the slot immediately, so another advert can be shown before this one's OnAdClosed is
    // delivered.
    _shown.reset();
    return true;
}

// ---- the run's service ----

AdService::AdService(std::unique_ptr<AdNetwork> network) : _network(std::move(network)) {
    // Remembers the network that was current, so the destructor can put it back.
    _previous = AdNetwork::SetCurrent(_network.get());
}

AdService::~AdService() {
    // If someone else has installed a network since, theirs stays.
    if (AdNetwork::Current() == _network.get()) AdNetwork::SetCurrent(_previous);
}

void AdService::ReadInput() { _network->Frame(); }

namespace {

// Registration happens during static initialisation; the comma expression only supplies a value
// for the constant.
const bool g_registered = (App::RegisterModule(400, "ads", [](App& app) -> std::unique_ptr<Subsystem> {
    const AppSettings& s = app.Settings();
    TestAdConfig config;
    // Below a second a failing network would answer nearly every frame.
    config.loadDelay = std::max(1.0, s.adsDelay.value_or(1.0));
    if (s.adsDelay && *s.adsDelay < 1.0) Log::Warning("--ads-delay is at least 1 s; using 1 s");
    config.failProbability = s.adsFail.value_or(0.0);
    config.seed = s.seed;
    return std::make_unique<AdService>(std::make_unique<TestAdNetwork>(config));
}), true);

// A shortcut for scripts that do not go through the advert's close button.
const bool g_closeCommand = (Runner::RegisterCommand("close-ad", CommandSpec{
    "close-ad", 0, 0, nullptr,
    [](const ScriptArgs&, RunContext& ctx) {
        TestAdNetwork* net = TestAdNetwork::Current();
        // The lines below use the pointer and the optional unchecked, so they rely on Fail() not
        // returning.
        if (!net) ctx.Fail("no test advert network is running");
        // Read before Close() because the failure message needs the remaining time.
        std::optional<TestAdScreen> screen = net->Screen();
        if (!screen) ctx.Fail("no advert is shown");
        if (!net->Close())
            ctx.Fail("the advert cannot be closed for another " + std::to_string(screen->remaining) + " s");
        // The Closed event waits in the queue until the next Frame(), so the script gives it one.
        ctx.Frames(1);
    }}), true);

}  // namespace

}  // namespace sf

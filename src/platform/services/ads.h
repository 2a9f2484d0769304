#pragma once
// The advertising SDK as the game sees it: full-screen interstitial and rewarded
// adverts created by the run's AdNetwork, loaded, shown, and reporting back through
// callbacks.
//
// Every callback runs on the main thread inside a frame (the ad service delivers them
// at the start of each frame), never inside Load() or Show() and never on a network's
// own thread: a network posts its events and they wait for the next delivery.
//
// The network keeps an advert alive while it loads, shows or has events waiting, so
// an advert the game drops in the middle still reports (as the platform SDKs do).
// Destroy() ends that: no more events, and a shown advert goes away.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include "platform/core/engine.h"

namespace sf {

class AdNetwork;

// Only a network makes adverts (AdNetwork::CreateInterstitial, CreateRewarded).
class AdKey {
    friend class AdNetwork;
    AdKey() {}
};

enum class AdFormat { Interstitial, Rewarded };
const char* AdFormatName(AdFormat format);  // "interstitial", "rewarded"

// What the game asks for with a load; the game sends an empty one.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// Revenue reported for a shown advert.
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    int64_t valueMicros = 0;
    std::string currencyCode;
    Precision precision = Precision::Unknown;
};

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class State { Created, Loading, Loaded, FailedToLoad, Showing, Closed, Destroyed };

    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat Format() const { return _format; }
    const std::string& UnitId() const { return _unitId; }
    State GetState() const { return _state; }

    // Starts loading (again); ends in OnAdLoaded or OnAdFailedToLoad.
    void Load(const AdRequest& request = {});
    // True from OnAdLoaded until the advert is shown.
    bool IsLoaded() const { return _state == State::Loaded; }
    // Shows a loaded advert (OnAdOpening, later OnAdClosed); otherwise OnAdFailedToShow.
    void Show();
    void Destroy();

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const AdError&)> OnAdFailedToShow;
    std::function<void()> OnAdClosed;
    std::function<void(const AdValue&)> OnPaidEvent;

protected:
    FullScreenAd(AdNetwork& network, AdFormat format, std::string unitId);

private:
    friend class AdNetwork;
    AdNetwork* _network;
    AdFormat _format;
    std::string _unitId;
    State _state = State::Created;
};

class InterstitialAd final : public FullScreenAd {
public:
    InterstitialAd(AdKey, AdNetwork& network, std::string unitId)
        : FullScreenAd(network, AdFormat::Interstitial, std::move(unitId)) {}
};

class RewardedAd final : public FullScreenAd {
public:
    RewardedAd(AdKey, AdNetwork& network, std::string unitId)
        : FullScreenAd(network, AdFormat::Rewarded, std::move(unitId)) {}
    // The player watched long enough; comes before OnAdClosed.
    std::function<void(const AdReward&)> OnUserEarnedReward;
};

// What a network reports about an advert.
struct AdEvent {
    enum class Kind { Loaded, FailedToLoad, Opening, FailedToShow, Closed, Reward, Paid };
    Kind kind = Kind::Loaded;
    AdError error;    // FailedToLoad, FailedToShow
    AdReward reward;  // Reward
    AdValue value;    // Paid
};

class AdNetwork {
public:
    AdNetwork();
    virtual ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The run's network (set by the ad service), or nullptr.
    static AdNetwork* Current();
    static AdNetwork* SetCurrent(AdNetwork* network);  // returns the previous one

    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId);
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId);

    // Main thread, once per frame: the network's own work, then the events posted
    // before this call, in the order they were posted.
    void Frame();
    // Any thread.
    void Post(std::shared_ptr<FullScreenAd> ad, AdEvent event);

protected:
    // Begin loading `ad`; a load already running for it is replaced.
    virtual void StartLoad(const std::shared_ptr<FullScreenAd>& ad, const AdRequest& request) = 0;
    // Put a loaded advert on screen and post OnAdOpening (and what follows it); false
    // with a message when it cannot be shown now.
    virtual bool StartShow(const std::shared_ptr<FullScreenAd>& ad, std::string& whyNot) = 0;
    // The advert was destroyed: drop its load and take it off the screen.
    virtual void Forget(FullScreenAd& ad) = 0;
    virtual void Update() {}

private:
    friend class FullScreenAd;
    struct Queued {
        std::shared_ptr<FullScreenAd> ad;
        AdEvent event;
    };
    void Deliver(Queued& q);
    std::mutex _mutex;
    std::vector<Queued> _queue;
    std::vector<FullScreenAd*> _created;  // every advert of this network still in existence
    std::thread::id _mainThread;
};

// ---- the desktop test network ----

struct TestAdConfig {
    double loadDelay = 1.0;         // unscaled seconds from Load to its answer; infinity: never answers
    double failProbability = 0;     // chance that a load fails, drawn per load from `seed`
    uint64_t seed = 1;
    double interstitialSeconds = 3; // an interstitial can be closed after this
    double rewardedSeconds = 5;     // a rewarded advert grants its reward after this
    AdReward reward{"coins", 10};
};

// What the test advert screen shows; the UI draws it and calls Close() from its button.
struct TestAdScreen {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    double duration = 0;   // length of the countdown
    double remaining = 0;  // seconds left on it, 0 when over
    bool closeAllowed = false;
    bool rewardGranted = false;
};

// Answers every load after a delay, fails some at random, and shows a full-screen
// test advert with a countdown. Counts unscaled time, so adverts run while the game
// is paused.
class TestAdNetwork : public AdNetwork {
public:
    explicit TestAdNetwork(TestAdConfig config = {});
    // The run's network when it is a test network, else nullptr.
    static TestAdNetwork* Current();

    const TestAdConfig& Config() const { return _config; }
    void SetLoadDelay(double seconds) { _config.loadDelay = seconds; }
    void SetFailProbability(double p) { _config.failProbability = p; }

    // The advert on screen, if any.
    std::optional<TestAdScreen> Screen() const;
    // The close button: false when nothing is shown or it cannot be closed yet.
    bool Close();

protected:
    void StartLoad(const std::shared_ptr<FullScreenAd>& ad, const AdRequest& request) override;
    bool StartShow(const std::shared_ptr<FullScreenAd>& ad, std::string& whyNot) override;
    void Forget(FullScreenAd& ad) override;
    void Update() override;

private:
    struct PendingLoad {
        std::shared_ptr<FullScreenAd> ad;
        double due;
        bool fails;
    };
    struct Shown {
        std::shared_ptr<FullScreenAd> ad;
        double shownAt;
        double duration;
        bool rewardGranted = false;
    };
    double Now() const;
    double Remaining(const Shown& s) const;
    void GrantRewardIfDue();

    TestAdConfig _config;
    std::mt19937_64 _random;
    std::vector<PendingLoad> _loads;  // in request order
    std::optional<Shown> _shown;
};

// Drives the run's network once per frame (at its start, with the input) and makes
// it the current one. The app makes a test network from --ads-delay (at least 1 s),
// --ads-fail and --seed.
class AdService : public Subsystem {
public:
    explicit AdService(std::unique_ptr<AdNetwork> network);
    ~AdService() override;
    AdNetwork& Network() { return *_network; }
    void ReadInput() override;

private:
    std::unique_ptr<AdNetwork> _network;
    AdNetwork* _previous = nullptr;
};

}  // namespace sf

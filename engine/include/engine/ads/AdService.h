#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lb {

/// The advertising service the game talks to. Requests never block: callers
/// go on at once. Callbacks come on the main loop (from Update), at most once
/// per request. Requests made before Initialize are dropped without callback.
class AdService {
public:
    using Callback = std::function<void()>;
    using RewardCallback = std::function<void(bool watched)>;

    virtual ~AdService() = default;
    virtual void Initialize(Callback onDone = {}) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ShowInterstitial(Callback onClosed = {}) = 0;
    /// `onDone(true)` when watched to the end, `onDone(false)` when closed early;
    /// no call at all when there is nothing to show.
    virtual void ShowRewardedVideo(RewardCallback onDone) = 0;
    /// Delivers due callbacks; the runner calls it once a frame on the main thread.
    virtual void Update(double unscaledTime) = 0;

    /// The app is hidden (a phone's home button, a minimised window): no ad
    /// may show then, or it would pop up as the player comes back. The
    /// front-end sets it on going to the background and clears it on return.
    void SetInBackground(bool hidden) { m_inBackground = hidden; }
    bool inBackground() const { return m_inBackground; }

private:
    bool m_inBackground = false;
};

/// What the local stand-in's rewarded videos report.
enum class RewardPolicy { Watched, Skipped, NoFill };

/// One request as the stand-in saw it.
struct AdRequest {
    enum class Kind { Initialize, Interstitial, Rewarded } kind;
    bool shown = false;       ///< false when dropped (not initialised, no fill, too soon)
    std::string reason;       ///< why it was dropped, empty when shown
};

/// The local advertising stand-in: no network. It records every request,
/// answers rewarded videos by its policy, and keeps interstitials at least
/// `minInterstitialInterval` seconds of unscaled time apart (0 = no limit).
/// In the background an interstitial is not shown: it is recorded as dropped
/// and its closed callback still comes, once, on the next Update (which runs
/// when the app is back), so a caller that waits for it is never stuck; a
/// rewarded video asked for then is dropped as one with nothing to show.
/// A front-end may draw what is "showing" and finish it by hand (see
/// SetManualCompletion); headless runs finish each ad on the next Update.
class LocalAdService : public AdService {
public:
    void Initialize(Callback onDone = {}) override;
    bool IsInitialized() const override { return m_initialized; }
    void ShowInterstitial(Callback onClosed = {}) override;
    void ShowRewardedVideo(RewardCallback onDone) override;
    void Update(double unscaledTime) override;

    void SetRewardPolicy(RewardPolicy p) { m_policy = p; }
    RewardPolicy rewardPolicy() const { return m_policy; }
    void SetMinInterstitialInterval(double seconds) { m_minInterval = seconds; }

    const std::vector<AdRequest>& Requests() const { return m_requests; }
    /// Interstitials and rewarded videos actually shown.
    int InterstitialCount() const;
    int RewardedCount() const;

    // Front-end hooks: with manual completion on, a shown ad stays "current"
    // until FinishCurrent is called; the front-end draws it meanwhile.
    void SetManualCompletion(bool on) { m_manual = on; }
    enum class Showing { None, Interstitial, Rewarded };
    Showing CurrentlyShowing() const;
    /// Ends the ad on screen; for a rewarded video, `watched` is what its callback gets.
    void FinishCurrent(bool watched);

private:
    struct Pending {
        AdRequest::Kind kind;
        Callback closed;
        RewardCallback reward;
        bool rewardResult = false;
    };
    bool m_initialized = false;
    bool m_manual = false;
    RewardPolicy m_policy = RewardPolicy::Watched;
    double m_minInterval = 0;
    double m_now = 0;
    double m_lastInterstitial = -1e300;
    std::vector<AdRequest> m_requests;
    std::vector<Pending> m_pending;   // shown, on screen or queued (front = current)
    std::vector<Pending> m_finished;  // ended, callback due on the next Update
    std::vector<Callback> m_initCallbacks;
};

}  // namespace lb

#include "engine/ads/AdService.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace lb {
namespace {

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

}  // namespace

// Initialising is immediate (requests right after Initialize are served); its
// callback still comes on the next Update, as a real SDK's would.
void LocalAdService::Initialize(Callback onDone) {
    m_initialized = true;
    m_requests.push_back({AdRequest::Kind::Initialize, true, {}});
    if (onDone) m_initCallbacks.push_back(std::move(onDone));
}

void LocalAdService::ShowInterstitial(Callback onClosed) {
    if (!m_initialized) {
        m_requests.push_back({AdRequest::Kind::Interstitial, false, "not initialised"});
        return;
    }
    if (inBackground()) {
        // Answered as not shown, and the closed callback is due at once: nobody waits on a hidden app.
        m_requests.push_back({AdRequest::Kind::Interstitial, false, "in the background"});
        m_finished.push_back({AdRequest::Kind::Interstitial, std::move(onClosed), {}, false});
        return;
    }
    // Time may run backwards (a new runner, a test): then no limit applies.
    const double since = m_now - m_lastInterstitial;
    if (m_minInterval > 0 && since >= 0 && since < m_minInterval) {
        m_requests.push_back({AdRequest::Kind::Interstitial, false,
                              "too soon: " + Seconds(since) + " since the last interstitial, at least " +
                                  Seconds(m_minInterval) + " apart"});
        return;
    }
    m_lastInterstitial = m_now;
    m_requests.push_back({AdRequest::Kind::Interstitial, true, {}});
    m_pending.push_back({AdRequest::Kind::Interstitial, std::move(onClosed), {}, false});
}

void LocalAdService::ShowRewardedVideo(RewardCallback onDone) {
    if (!m_initialized) {
        m_requests.push_back({AdRequest::Kind::Rewarded, false, "not initialised"});
        return;
    }
    if (inBackground()) {
        m_requests.push_back({AdRequest::Kind::Rewarded, false, "in the background"});
        return;
    }
    if (m_policy == RewardPolicy::NoFill) {
        m_requests.push_back({AdRequest::Kind::Rewarded, false, "no fill"});
        return;
    }
    m_requests.push_back({AdRequest::Kind::Rewarded, true, {}});
    m_pending.push_back({AdRequest::Kind::Rewarded, {}, std::move(onDone), m_policy == RewardPolicy::Watched});
}

void LocalAdService::Update(double unscaledTime) {
    m_now = unscaledTime;

    // Only what is due when this Update starts is delivered now: requests and
    // finishes made by the callbacks below wait for the next Update. Each item
    // leaves its queue before its callback runs, so it is delivered at most
    // once even if the callback throws or calls back into the service.
    if (!m_manual) {
        // Headless: every ad shown so far ends now, watched as its policy said.
        for (auto& p : m_pending) m_finished.push_back(std::move(p));
        m_pending.clear();
    }
    size_t inits = m_initCallbacks.size();
    size_t finished = m_finished.size();

    while (inits-- > 0) {
        Callback cb = std::move(m_initCallbacks.front());
        m_initCallbacks.erase(m_initCallbacks.begin());
        if (cb) cb();
    }
    while (finished-- > 0) {
        Pending p = std::move(m_finished.front());
        m_finished.erase(m_finished.begin());
        if (p.kind == AdRequest::Kind::Interstitial) {
            if (p.closed) p.closed();
        } else if (p.reward) {
            p.reward(p.rewardResult);
        }
    }
}

int LocalAdService::InterstitialCount() const {
    return int(std::count_if(m_requests.begin(), m_requests.end(), [](const AdRequest& r) {
        return r.shown && r.kind == AdRequest::Kind::Interstitial;
    }));
}

int LocalAdService::RewardedCount() const {
    return int(std::count_if(m_requests.begin(), m_requests.end(), [](const AdRequest& r) {
        return r.shown && r.kind == AdRequest::Kind::Rewarded;
    }));
}

LocalAdService::Showing LocalAdService::CurrentlyShowing() const {
    if (m_pending.empty()) return Showing::None;
    return m_pending.front().kind == AdRequest::Kind::Interstitial ? Showing::Interstitial : Showing::Rewarded;
}

void LocalAdService::FinishCurrent(bool watched) {
    if (m_pending.empty()) return;
    Pending p = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    p.rewardResult = watched;
    m_finished.push_back(std::move(p));  // its callback comes on the next Update
}

}  // namespace lb

#pragma once
// What the game asks of an ad network: initialise, load a full-screen ad for an ad-unit id, and
// show what was loaded. The desktop and web builds use LocalAdNetwork; a phone build puts its
// platform's SDK behind the same interface.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/inline_function.h"

namespace engine::services {

enum class AdFormat { kRewarded, kInterstitial };

/// Why a load or a show failed.
struct AdError {
  int code = 0;
  std::string message;
  /// "code N: message", for logs.
  [[nodiscard]] std::string ToString() const;
};

/// A loaded full-screen ad. It may be shown once; its events may arrive on any thread.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;

  [[nodiscard]] virtual AdFormat format() const = 0;
  [[nodiscard]] virtual bool CanShow() const = 0;
  /// Puts the ad on screen. A rewarded ad calls `onRewardEarned` once the viewer has watched it
  /// to the end; an interstitial never calls it.
  virtual void Show(std::function<void()> onRewardEarned) = 0;
  /// Takes the ad off screen if it shows, without events, and makes it unusable.
  virtual void Destroy() = 0;

  // Set before Show.
  // Kept in the ad's own room: a slot sets them on every ad it loads.
  InlineFunction<void()> onOpened;
  InlineFunction<void()> onClosed;
  InlineFunction<void(const AdError&)> onFailedToShow;
};

class AdNetwork {
 public:
  using LoadCallback =
      std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

  virtual ~AdNetwork() = default;
  /// Answers once the network is ready, possibly on another thread.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  /// Answers later, possibly on another thread, with an ad or an error; some networks never
  /// answer at all.
  virtual void Load(AdFormat format, std::string adUnitId, LoadCallback done) = 0;
  /// Called by the frame loop once per frame, before the main-thread queue runs.
  virtual void Tick(long /*frame*/) {}
};

}  // namespace engine::services

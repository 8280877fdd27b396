#pragma once
// A load asked of the ad network on behalf of a slot: the network may answer on any thread, so
// the answer is handed to the main thread and reaches the slot there, if it still lives. An ad
// whose slot is gone is destroyed. Without a network the answer is a failure.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/main_thread_queue.h"
#include "engine/services/ad_network.h"

namespace game {

template <class Slot>
void LoadForSlot(engine::services::AdNetwork* network, engine::MainThreadQueue& queue,
                 engine::services::AdFormat format, const std::string& adUnitId,
                 std::weak_ptr<Slot> slot,
                 void (Slot::*onLoaded)(std::shared_ptr<engine::services::FullScreenAd>,
                                        std::optional<engine::services::AdError>)) {
  using engine::services::AdError;
  using engine::services::FullScreenAd;
  auto answer = [slot, onLoaded, queue = &queue](std::shared_ptr<FullScreenAd> ad,
                                                 std::optional<AdError> error) {
    queue->Enqueue([slot, onLoaded, ad = std::move(ad), error = std::move(error)]() mutable {
      if (auto s = slot.lock())
        (s.get()->*onLoaded)(std::move(ad), std::move(error));
      else if (ad)
        ad->Destroy();
    });
  };
  if (network == nullptr)
    answer(nullptr, AdError{0, "there is no ad network"});
  else
    network->Load(format, adUnitId, std::move(answer));
}

}  // namespace game

/*
 * Plays one ad as a tree of UI objects, driven by the frame loop. Open makes the tree, takes the
 * pause and draws the first picture; then Update adds up unscaled time, decides when the reward
 * and the end are due, and has Refresh draw what fits elapsed_. The button, the end of the video
 * and Dismiss all leave through Close, which closed_ lets act only once. The spec must be set
 * before Build, which picks its texts from it.
 */
#include "engine/services/ad_overlay.h"
#include "engine/core/portable_math.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"

namespace engine::services {
namespace {

using ui::TextAnchor;

constexpr float kRewardShown = 0.75f;  // "Reward earned!" stays this long before the close
constexpr int kStripes = 6;
constexpr Vec2 kVideoAt{30, 290};
constexpr Vec2 kVideoSize{480, 480};
constexpr float kGround = 130;  // height of the meadow in the video

// The sky's stripes drift through a dusk palette, one step a stripe.
Color SkyColor(float phase) {
  // Sin swings between -1 and 1, so t stays within 0 and 1. Phase 0 gives t = 0.5 and the colour
  // (0.43, 0.32, 0.525).
  const float t = 0.5f + 0.5f * Sin(phase);
  return {0.18f + 0.5f * t, 0.22f + 0.2f * t, 0.45f + 0.15f * (1 - t), 1};
}

}  // namespace

AdOverlay& AdOverlay::Open(Scene& scene, const Spec& spec, const OverlayStyle& style,
                           Callbacks callbacks) {
  GameObject& root = scene.CreateObject(spec.format == AdFormat::kRewarded ? "AdOverlay[rewarded]"
                                                                           : "AdOverlay[inter]");
  // The root stays inactive until its fields and widgets are in place, so no half-built overlay is
  // active in the scene.
  root.SetActive(false);
  auto& overlay = root.AddBehaviour<AdOverlay>();
  overlay.spec_ = spec;
  overlay.callbacks_ = std::move(callbacks);
  overlay.Build(style);
  overlay.pause_ = std::make_shared<ModalPause>();
  root.SetActive(true);
  overlay.Refresh();
  if (overlay.callbacks_.onOpened) overlay.callbacks_.onOpened();
  return overlay;
}

AdOverlay* AdOverlay::Showing() {
  Scene* scene = Scene::Active();
  if (scene == nullptr) return nullptr;
  for (Behaviour* b : scene->Registered<AdOverlay>()) {
    auto* overlay = static_cast<AdOverlay*>(b);
    // closed_ rules out an overlay that was taken down but is still listed.
    if (overlay->inActiveTree() && !overlay->closed_) return overlay;
  }
  return nullptr;
}

void AdOverlay::Build(const OverlayStyle& style) {
  GameObject& root = gameObject();
  ui::MakeScreenCanvas(root, 1000);  // above every window of the game

  // The backdrop swallows every press: nothing reaches the game while the ad shows.
  GameObject& backdrop = root.AddChild("Backdrop");
  ui::Fill(backdrop);
  backdrop.AddBehaviour<ui::Image>().color = {0.03f, 0.03f, 0.06f, 1};

  // Everything else sits on a 540 x 960 board in the middle of the screen.
  GameObject& board = root.AddChild("Board");
  board.AddBehaviour<ui::RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                              {540, 960});

  const bool rewarded = spec_.format == AdFormat::kRewarded;
  GameObject& header = board.AddChild("Header");
  ui::PlaceAt(header, {24, 856}, {360, 52});
  ui::AddText(header, rewarded ? "Sponsored video" : "Advertisement", 26, TextAnchor::kMiddleLeft);
  if (spec_.testAd) {
    GameObject& badge = board.AddChild("TestBadge");
    ui::PlaceAt(badge, {24, 820}, {120, 32});
    badge.AddBehaviour<ui::Image>().color = {0.95f, 0.75f, 0.2f, 1};
    GameObject& text = badge.AddChild("Label");
    ui::Fill(text);
    ui::AddText(text, "TEST AD", 18, TextAnchor::kMiddleCenter, {0.1f, 0.08f, 0.05f, 1});
  }
  close_ = ui::AddTextButton(board, "Close", "Close", {398, 852}, {120, 60}, style.button);

  GameObject& video = board.AddChild("Video");
  ui::PlaceAt(video, kVideoAt, kVideoSize);
  ui::AddSliced(video, style.panel, 8, 3, {0.2f, 0.2f, 0.26f, 1});
  const float inner = kVideoSize.x - 36;
  // The margin takes 18 on each side, so the sky gets 480 - 36 - 130 = 314, about 52.3 a stripe.
  // Each stripe is 1 taller than its share so that no gap shows between neighbours.
  const float stripe = (kVideoSize.y - 36 - kGround) / kStripes;
  for (int i = 0; i < kStripes; ++i) {
    GameObject& s = video.AddChild("Sky");
    ui::PlaceAt(s, {18, 18 + kGround + stripe * static_cast<float>(i)}, {inner, stripe + 1});
    auto& image = s.AddBehaviour<ui::Image>();
    image.raycastTarget = false;
    stripes_.emplace_back(image);
  }
  GameObject& ground = video.AddChild("Meadow");
  ui::PlaceAt(ground, {18, 18}, {inner, kGround});
  auto& meadow = ground.AddBehaviour<ui::Image>();
  meadow.color = {0.22f, 0.55f, 0.27f, 1};
  meadow.raycastTarget = false;
  GameObject& title = video.AddChild("Title");
  ui::PlaceAt(title, {18, 360}, {inner, 60});
  ui::AddText(title, "PACKWARDEN", 44, TextAnchor::kMiddleCenter, {1, 0.9f, 0.45f, 1});
  GameObject& tagline = video.AddChild("Tagline");
  ui::PlaceAt(tagline, {18, 316}, {inner, 40});
  ui::AddText(tagline, "Tame the wild packs!", 24, TextAnchor::kMiddleCenter);
  for (const auto& sprite : style.showcase) {
    // An empty entry gets no object, so hoppers_ can be shorter than the showcase. Refresh sets
    // the real positions.
    if (!sprite) continue;
    GameObject& hopper = video.AddChild("Hopper");
    ui::PlaceAt(hopper, {0, 0}, {96, 96});
    auto& image = hopper.AddBehaviour<ui::Image>();
    image.sprite = sprite;
    image.raycastTarget = false;
    hoppers_.emplace_back(hopper);
  }

  GameObject& bar = board.AddChild("Progress");
  ui::PlaceAt(bar, {30, 246}, {480, 18});
  bar.AddBehaviour<ui::Image>().color = {0.12f, 0.12f, 0.16f, 1};
  GameObject& fill = bar.AddChild("Fill");
  ui::PlaceAt(fill, {3, 3}, {474, 12});
  auto& fillImage = fill.AddBehaviour<ui::Image>();
  fillImage.type = ui::Image::Type::kFilled;
  fillImage.color = {0.98f, 0.78f, 0.25f, 1};
  fillImage.raycastTarget = false;
  progress_ = fillImage;

  GameObject& countdown = board.AddChild("Countdown");
  ui::PlaceAt(countdown, {30, 184}, {480, 48});
  countdown_ = ui::AddText(countdown, "", 28, TextAnchor::kMiddleCenter);
  GameObject& hint = board.AddChild("Hint");
  ui::PlaceAt(hint, {30, 140}, {480, 36});
  hint_ = ui::AddText(
      hint, rewarded ? "Watch to the end to earn your reward" : "The game goes on after this", 18,
      TextAnchor::kMiddleCenter, {0.7f, 0.7f, 0.75f, 1});

  // The listener holds a Ref and tests it, so a press that arrives after the overlay is gone does
  // nothing.
  Ref<AdOverlay> self(this);
  close_->AddListener([self] {
    if (self) self->Close();
  });
}

void AdOverlay::Update() {
  if (closed_) return;
  // Scaled time would stand still under the overlay's own pause, and the video would not end.
  const float dt = Time::unscaledDeltaTime();
  elapsed_ += dt;
  if (spec_.format == AdFormat::kRewarded) {
    // The reward and the automatic close fall in different frames. With seconds = 5 the reward
    // comes in the first frame at or past 5 s; later frames add to afterReward_, and the overlay
    // closes about 0.75 s on.
    if (!rewarded_ && elapsed_ >= spec_.seconds) {
      rewarded_ = true;
      if (callbacks_.onRewardEarned) callbacks_.onRewardEarned();
    } else if (rewarded_ && (afterReward_ += dt) >= kRewardShown) {
      Close();
      return;
    }
  } else if (elapsed_ >= spec_.seconds) {
    Close();
    return;
  }
  Refresh();
}

void AdOverlay::Refresh() {
  // The floor avoids a division by zero for a video of no length. shown stops at length, so the
  // bar stays full while the reward text is up.
  const float length = std::max(spec_.seconds, 0.001f);
  const float shown = std::min(elapsed_, length);
  if (progress_) progress_->fillAmount = shown / length;
  // Rounded up: 1.2 s into a 5 s video leaves 3.8 and reads 4.
  const int left = static_cast<int>(std::ceil(length - shown));
  const bool closable = elapsed_ >= spec_.closeAfter;
  if (close_) close_->gameObject().SetActive(closable);
  if (countdown_) {
    if (rewarded_ && hint_) hint_->text = "Back to the game...";
    if (spec_.format == AdFormat::kRewarded)
      countdown_->text = rewarded_ ? "Reward earned!" : fmt::format("Reward in {} s", left);
    else
      countdown_->text =
          closable ? ""
                   : fmt::format("Close in {} s",
                                 static_cast<int>(std::ceil(spec_.closeAfter - elapsed_)));
  }
  for (size_t i = 0; i < stripes_.size(); ++i)
    if (stripes_[i]) stripes_[i]->color = SkyColor(elapsed_ * 1.5f + 0.6f * static_cast<float>(i));
  // The figures pace the meadow to and fro, hopping out of step.
  const float travel = kVideoSize.x - 36 - 96;
  for (size_t i = 0; i < hoppers_.size(); ++i) {
    auto* rt = hoppers_[i] ? hoppers_[i]->GetBehaviour<ui::RectTransform>() : nullptr;
    if (rt == nullptr) continue;
    // p runs from 0 to 2 and is folded back at 1, so 1.4 becomes 0.6. x thus moves between 18 and
    // 18 + 348 = 366, and y hops between 40 and 90.
    float p = std::fmod(elapsed_ * 0.35f + 0.37f * static_cast<float>(i), 2.0f);
    if (p > 1) p = 2 - p;
    const float hop = std::abs(Sin(elapsed_ * 6 + static_cast<float>(i)));
    rt->anchoredPosition = {18 + travel * p, 40 + 50 * hop};
  }
}

void AdOverlay::Close() {
  if (closed_) return;
  // Set first, so that a second call, even one made from onClosed, returns at once. The hold on
  // game time is dropped before onClosed runs.
  closed_ = true;
  pause_.reset();
  gameObject().Destroy();
  if (callbacks_.onClosed) callbacks_.onClosed();
}

void AdOverlay::Dismiss() {
  // Emptying the callbacks first is what keeps Close silent here.
  callbacks_ = {};
  Close();
}

// After a normal Close there is nothing left to release, and resetting the empty pointer again
// does no harm.
void AdOverlay::OnDestroy() {
  // Destroyed with the scene while it showed: the game's time must not stay stopped.
  closed_ = true;
  pause_.reset();
}

}  // namespace engine::services

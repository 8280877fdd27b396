/*
 * Connects the privacy window's buttons to the stored acceptance and the policy page. Accept
 * writes the preference, then ShowIfNotAccepted reads it back to set the window's visibility, as
 * Start also does.
 */
#include "game/services/privacy_controller.h"

#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/services/services.h"

namespace game {

bool PrivacyController::isAccepted() {
  return engine::PlayerPrefs::GetInt(PrivacyKey, 0) == 1;
}

void PrivacyController::Awake() {
  engine::Ref<PrivacyController> self(this);
  if (acceptButton)
    acceptButton->AddListener([self] {
      // The listener checks its reference first, since the button may be pressed when the
      // controller is gone.
      if (self) self->Accept();
    });
  if (privacyButton)
    privacyButton->AddListener([self] {
      if (self) self->OpenPrivacy();
    });
}

void PrivacyController::Start() {
  ShowIfNotAccepted();
}

void PrivacyController::ShowIfNotAccepted() {
  if (privacyWindow) privacyWindow->SetActive(!isAccepted());
}

void PrivacyController::Accept() {
  engine::PlayerPrefs::SetInt(PrivacyKey, 1);
  ShowIfNotAccepted();
}

void PrivacyController::OpenPrivacy() {
  if (!PolicyFile.empty()) {
    if (auto* services = engine::services::Services::Active())
      services->browser.OpenPage(PolicyFile);
    else
      engine::log::Error("no browser to open {} with", PolicyFile.string());
    // Returns even when no browser was there, so a named file never falls back to PolicyUrl.
    return;
  }
  if (auto* services = engine::services::Services::Active())
    services->browser.OpenUrl(PolicyUrl);
  else
    engine::log::Error("no browser to open {} with", PolicyUrl);
}

}  // namespace game

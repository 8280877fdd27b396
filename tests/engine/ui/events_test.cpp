/*
 * Feeds touches and mouse events into a UI scene frame by frame and checks what buttons, sliders
 * and scroll lists make of them. Events are passed to Input inside a Frame call, and the tests
 * then look at clicks, values or whether a pointer is over the UI. Input is global state, so phone
 * mode is chosen before the events are fed. Positions are screen pixels with y counting up, and
 * the expected numbers follow from the rectangles each test sets up. The scroll tests share a
 * fixture with a list of ten button rows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

using EventsTest = UiTest;

TEST_F(EventsTest, APressClicksOnlyWhenItStartsAndEndsOnAnInteractableButton) {
  struct Case {
    const char* what;
    bool phone;
    Vec2 down, up;
    bool interactable;
    int clicks;
  };
  // The button covers x = 100 to 200 and y = 100 to 150. The first two points lie inside it and
  // the third is well clear.
  const Vec2 on{150, 125}, alsoOn{190, 140}, off{400, 600};
  const Case cases[] = {
      {"finger down and up on it", true, on, alsoOn, true, 1},
      {"finger down on it, up elsewhere", true, on, off, true, 0},
      {"finger down elsewhere, up on it", true, off, on, true, 0},
      {"finger on a button that is not interactable", true, on, on, false, 0},
      {"mouse down and up on it", false, on, on, true, 1},
      {"mouse down on it, up elsewhere", false, on, off, true, 0},
  };
  for (const Case& c : cases) {
    // Input outlives a case, so it is reset to keep a pointer of one case from reaching the next.
    Input::Reset();
    Input::setPhone(c.phone);
    int clicks = 0;
    Button& b = MakeButton(*overlay_, c.what, {100, 100, 100, 50}, &clicks);
    b.interactable = c.interactable;
    if (c.phone) {
      Tap(c.down, c.up);
    } else {
      Frame([&] { Input::FeedMouseDown(c.down); });
      Frame([&] { Input::FeedMouseUp(c.up); });
    }
    // One more frame without input, to show that the click is not reported twice and the press has
    // ended.
    Frame();
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_FALSE(b.pressed()) << c.what;
    // The button holds the address of this round's `clicks` and lies where the next button will
    // be, so it must be gone before the next round starts.
    b.gameObject().Destroy();
    scene_.FlushDestroyed();
  }
}

TEST_F(EventsTest, ATapWithinOneFrameClicksOnce) {
  Input::setPhone(true);
  int clicks = 0;
  MakeButton(*overlay_, "home", {0, 0, 100, 100}, &clicks);
  // Both events arrive before the frame is processed. A check of the finger's final state alone
  // would miss the press.
  Frame([] {
    Input::FeedTouchDown(4, {50, 50});
    Input::FeedTouchUp(4, {50, 50});
  });
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, RemovingListenersKeepsTheScenesBindingsAndReplacesCodes) {
  Input::setPhone(true);
  std::vector<std::string> calls;
  Button& b = MakeButton(*overlay_, "buy", {0, 0, 100, 100});
  b.AddPersistentListener([&] { calls.push_back("scene"); });
  b.AddListener([&] { calls.push_back("old"); });
  // The replace-all wiring: every callback of code goes, the new one is the only one.
  b.RemoveAllListeners();
  b.AddListener([&] { calls.push_back("new"); });
  // The count covers listeners added by code. The persistent one is still there, as the calls
  // below show, but is not included.
  EXPECT_EQ(b.listenerCount(), 1);
  Tap({10, 10}, {10, 10});
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "new"}));

  // A callback that rewires its own button runs once and leaves the new one for the next press.
  calls.clear();
  b.RemoveAllListeners();
  // The callback removes itself while it is running and goes on using its captures, so the button
  // must keep it alive until it returns. The listener it adds must wait for the next press: the
  // first tap gives "scene", "first" and the second gives "scene", "second".
  b.AddListener([&] {
    calls.push_back("first");
    b.RemoveAllListeners();
    b.AddListener([&] { calls.push_back("second"); });
  });
  Tap({10, 10}, {10, 10});
  Tap({10, 10}, {10, 10});
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "first", "scene", "second"}));
}

TEST_F(EventsTest, ATouchThatBeginsOnAButtonIsOverTheUiAndOneElsewhereIsNot) {
  Input::setPhone(true);
  MakeButton(*overlay_, "minimap", {0, 860, 100, 100});
  // Two fingers go down in the same frame, and each id must get its own answer.
  Frame([] {
    Input::FeedTouchDown(1, {50, 900});
    Input::FeedTouchDown(2, {300, 300});
  });
  EXPECT_TRUE(events().IsPointerOverGameObject(1));
  EXPECT_FALSE(events().IsPointerOverGameObject(2));
  EXPECT_FALSE(events().IsPointerOverGameObject(7)) << "no such finger";
  EXPECT_EQ(EventSystem::current(), nullptr) << "the scene is not the active one";
  scene_.MakeActive();
  EXPECT_EQ(EventSystem::current(), &events());

  // On a phone the mouse is only an echo of the fingers.
  Frame([] { Input::FeedMouseMove({50, 900}); });
  EXPECT_FALSE(events().IsPointerOverGameObject(EventSystem::kMouse));
  Input::setPhone(false);
  // The mouse has not moved since the last event. Leaving phone mode is enough for this frame to
  // count its old position over the button.
  Frame();
  EXPECT_TRUE(events().IsPointerOverGameObject(EventSystem::kMouse));

  // Only raycast targets of active canvases count.
  overlay_->GetBehaviour<Canvas>()->enabled = false;
  // The answer comes from the last processed frame, so a frame is needed before the disabled
  // canvas takes effect.
  Frame();
  EXPECT_FALSE(events().IsPointerOverGameObject(EventSystem::kMouse));
}

TEST_F(EventsTest, ThePressGoesToTheTopMostTargetUnderThePointer) {
  Input::setPhone(true);
  Camera& camera = scene_.CreateObject("camera").AddBehaviour<Camera>();
  camera_ = &camera;
  camera.orthographicSize = 6;  // 80 pixels per unit, the screen's centre at the origin

  std::vector<std::string> clicked;
  auto add = [&](GameObject& parent, const std::string& name, Rect r) -> Button& {
    Button& b = MakeButton(parent, name, r);
    // The name is captured by value because the parameter may refer to a temporary, while the list
    // must be shared and so is captured by reference.
    b.AddListener([&clicked, name] { clicked.push_back(name); });
    return b;
  };
  // Its order of 50 is higher than that of either overlay, yet overlays must still win. The order
  // ranks canvases of the same kind.
  GameObject& world = MakeCanvas("world", RenderMode::kWorldSpace, 50);
  world.transform.localScale = {0.01f, 0.01f, 1};
  world.GetBehaviour<RectTransform>()->sizeDelta = {200, 200};  // 2 x 2 units about the origin
  // 200 units at 0.01 are 2 world units or 160 pixels, so around the centre (270, 480) the button
  // spans x = 190 to 350.
  add(world, "world button", {0, 0, 200, 200});
  GameObject& high = MakeCanvas("high", RenderMode::kScreenSpaceOverlay, 3);
  add(*overlay_, "earlier sibling", {200, 400, 140, 160});
  add(*overlay_, "later sibling", {230, 430, 80, 100});
  Button& top = add(high, "higher canvas", {260, 460, 20, 40});

  const Vec2 centre{270, 480};
  // Taps one point and names the first button clicked. The list is emptied first so that earlier
  // taps do not count.
  auto pressAt = [&](Vec2 p) {
    clicked.clear();
    Tap(p, p);
    return clicked.empty() ? std::string("nothing") : clicked.front();
  };
  // The offsets step outwards past one right edge after another: the top button ends at x = 280,
  // the later sibling at 310, the earlier one at 340 and the world button at 350. The points
  // tested are 270, 300, 330, 345 and 355.
  EXPECT_EQ(pressAt(centre), "higher canvas");
  EXPECT_EQ(pressAt(centre + Vec2{30, 0}), "later sibling") << "an overlay above the world";
  EXPECT_EQ(pressAt(centre + Vec2{60, 0}), "earlier sibling");
  EXPECT_EQ(pressAt(centre + Vec2{75, 0}), "world button") << "the world button reaches 80 px";
  EXPECT_EQ(pressAt(centre + Vec2{85, 0}), "nothing");

  // What is not a raycast target, or not active, lets the press through to what lies below.
  top.image->raycastTarget = false;
  EXPECT_EQ(pressAt(centre), "later sibling");
  scene_.Find("later sibling")->SetActive(false);
  EXPECT_EQ(pressAt(centre), "earlier sibling");
  const Vec2 worldOnly = centre + Vec2{75, 0};
  world.GetBehaviour<Canvas>()->receivesPointers = false;  // a bar over a unit, say
  EXPECT_EQ(pressAt(worldOnly), "nothing");
  EXPECT_FALSE(events().IsPointerOverGameObject(0));
  // Switched back on so that the missing camera is the sole reason for the next miss.
  world.GetBehaviour<Canvas>()->receivesPointers = true;
  camera_ = nullptr;  // world-space canvases are hit through the camera only
  EXPECT_EQ(pressAt(worldOnly), "nothing");
}

TEST_F(EventsTest, AButtonImageIsTintedWhilePressedAndWhenDisabled) {
  Input::setPhone(true);
  Button& b = MakeButton(*overlay_, "equip", {0, 0, 100, 100});
  EXPECT_EQ(b.StateTint(), b.colors.normal);
  Frame([] { Input::FeedTouchDown(0, {50, 50}); });
  EXPECT_TRUE(b.pressed());
  EXPECT_EQ(b.StateTint(), b.colors.pressed);
  Frame([] { Input::FeedTouchMove(0, {400, 400}); });
  EXPECT_TRUE(b.pressed()) << "held until lifted, wherever the finger goes";
  Frame([] { Input::FeedTouchUp(0, {400, 400}); });
  EXPECT_FALSE(b.pressed());
  b.interactable = false;
  EXPECT_EQ(b.StateTint(), b.colors.disabled);
  // Restored first, so that the disabled tint below comes from `enabled` alone.
  b.interactable = true;
  b.enabled = false;
  EXPECT_EQ(b.StateTint(), b.colors.disabled);
}

TEST_F(EventsTest, ASliderFollowsTheFingerAlongItsTrack) {
  Input::setPhone(true);
  GameObject& go = Box(scene_, *overlay_, "volume", {100, 100, 200, 20});
  go.AddBehaviour<Image>();
  auto& slider = go.AddBehaviour<Slider>();
  GameObject& area = scene_.CreateObject("fill area", &go);
  AddRect(area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject& fill = scene_.CreateObject("fill", &area);
  // The fill starts with no width of its own, so the widths measured later come from the slider's
  // value.
  slider.fillRect = &AddRect(fill, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  std::vector<float> seen;
  slider.AddListener([&](float v) { seen.push_back(v); });

  Frame([] { Input::FeedTouchDown(0, {150, 110}); });
  // The track runs from x = 100 to 300, so the press at 150 gives (150 - 100) / 200 = 0.25. Moving
  // to 250 gives 0.75 whatever the y, and 900 is clamped to 1.
  EXPECT_FLOAT_EQ(slider.value(), 0.25f) << "a press sets the value where it lands";
  Frame([] { Input::FeedTouchMove(0, {250, 300}); });
  EXPECT_FLOAT_EQ(slider.value(), 0.75f) << "dragging off the slider still moves along it";
  Frame([] { Input::FeedTouchMove(0, {900, 110}); });
  EXPECT_FLOAT_EQ(slider.value(), 1);
  Frame([] { Input::FeedTouchUp(0, {900, 110}); });
  // Lifting the finger where it already was changes nothing and adds no fourth call.
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1}));
  // Rectangles are worked out by Layout, so it has to run before worldRect reflects a new value.
  Layout(scene_, kScreen);
  EXPECT_NEAR(slider.fillRect->worldRect().w, 200, 1e-3f);

  slider.setValue(0.5f);
  Layout(scene_, kScreen);
  EXPECT_NEAR(slider.fillRect->worldRect().w, 100, 1e-3f) << "the fill shows the value";

  slider.interactable = false;  // a bar that only shows a value
  // On an interactable slider this tap would set (290 - 100) / 200 = 0.95.
  Tap({290, 110}, {290, 110});
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  EXPECT_TRUE(events().IsPointerOverGameObject(0)) << "it still catches the finger";

  slider.minValue = 10;
  slider.maxValue = 20;
  // Comparisons with NaN are false, so an ordinary clamp would let it through. The slider has to
  // treat it as the minimum.
  slider.setValue(std::nanf(""));  // 0 of 0 hit points
  EXPECT_FLOAT_EQ(slider.value(), 10);
  slider.setValue(25);
  // 25 lies above the range of 10 to 20 and is held at 20, which is 1 when normalised.
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1);
}

// A list 200 high showing rows of 50 from a content of ten: 300 units to scroll.
class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Input::setPhone(true);
    GameObject& go = Box(scene_, *overlay_, "items", {100, 300, 300, 200});
    go.AddBehaviour<Image>();
    list_ = &go.AddBehaviour<ScrollRect>();
    GameObject& content = scene_.CreateObject("content", &go);
    // The content hangs from the list's top edge, spans its width and is given no height. The
    // height has to come from the rows.
    list_->content = &AddRect(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    for (int i = 0; i < 10; ++i) {
      // The rows all get the same rectangle, and it is the list that stacks them. Each listener
      // keeps its own copy of `i`, so a click records the row it belongs to.
      Button& row = MakeButton(content, "row" + std::to_string(i), {0, 0, 300, 50});
      row.AddListener([this, i] { clickedRows_.push_back(i); });
    }
    // Run here so that tests can read row positions and the scroll range before the first frame.
    Layout(scene_, kScreen);
  }
  // Gives the position as of the last layout. The row must exist, since the result of Find is used
  // unchecked.
  [[nodiscard]] Rect RowRect(int i) const {
    return scene_.Find("row" + std::to_string(i))->GetBehaviour<RectTransform>()->worldRect();
  }

  ScrollRect* list_ = nullptr;
  std::vector<int> clickedRows_;
};

TEST_F(ScrollTest, RowsStackFromTheTopAndTheListScrollsWithinItsContent) {
  // Ten rows of 50 are 500 high and the list shows 200, leaving 300. The list's top is at y = 500,
  // so row 0 starts at 450 and row 3 at 500 - 4 * 50 = 300.
  EXPECT_FLOAT_EQ(list_->maxScroll(), 300);
  EXPECT_FLOAT_EQ(RowRect(0).y, 450) << "the first row at the top of the list";
  EXPECT_FLOAT_EQ(RowRect(3).y, 300);

  // The finger lands on row 3, which is a button. Moving it 100 up must turn the press into a drag
  // of the list and cancel that row's click.
  Frame([] { Input::FeedTouchDown(0, {200, 320}); });
  Frame([] { Input::FeedTouchMove(0, {200, 420}); });
  EXPECT_FLOAT_EQ(list_->scrollOffset(), 100) << "the content follows the finger";
  Frame([] { Input::FeedTouchUp(0, {200, 420}); });
  Frame();
  EXPECT_TRUE(clickedRows_.empty()) << "a drag is not a click on the row it began on";
  Layout(scene_, kScreen);
  // Row 2 began at 350 and has moved up by the 100 scrolled.
  EXPECT_FLOAT_EQ(RowRect(2).y, 450);

  list_->setScrollOffset(1000);
  EXPECT_FLOAT_EQ(list_->scrollOffset(), 300);
  list_->setScrollOffset(-5);
  EXPECT_FLOAT_EQ(list_->scrollOffset(), 0);

  // Fewer rows than fit: nothing to scroll.
  for (int i = 2; i < 10; ++i)
    scene_.Find("row" + std::to_string(i))->SetActive(false);
  Layout(scene_, kScreen);
  // The two rows left are 100 high in a list of 200. The range stops at 0 and does not become
  // -100.
  EXPECT_FLOAT_EQ(list_->maxScroll(), 0);
}

TEST_F(ScrollTest, RowsOutsideTheListAreNeitherHitNorOverTheUi) {
  Tap({200, 470}, {200, 470});
  EXPECT_EQ(clickedRows_, std::vector<int>{0});
  // Row 5 lies below the list's bottom edge, where nothing else is.
  ASSERT_LT(RowRect(5).y, 300);
  // Row 5 starts at 450 - 5 * 50 = 200, so this point is on the row but 90 pixels below the list's
  // bottom edge. Clipping must apply to hits as well as to drawing.
  const Vec2 belowTheList{200, RowRect(5).y + 10};
  Tap(belowTheList, belowTheList);
  EXPECT_EQ(clickedRows_, std::vector<int>{0});
  EXPECT_FALSE(events().IsPointerOverGameObject(0));

  list_->setScrollOffset(250);  // row 5 is now the top row
  // The same point as the first tap. Scrolling by 250 moves the content up five rows of 50, so row
  // 5 now lies where row 0 was.
  Tap({200, 470}, {200, 470});
  EXPECT_EQ(clickedRows_, (std::vector<int>{0, 5}));
}

}  // namespace
}  // namespace engine::ui

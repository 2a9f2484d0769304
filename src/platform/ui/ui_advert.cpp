/*
 * Mirrors the test network's current advert screen into a small tree of UI objects. Update pulls
 * that screen each time it is called; it builds the tree on the first show, then rewrites the
 * texts, the close button's state and the root's active flag. The handles it writes through are
 * filled by Build, so Build has to run before any of them is used. The close button's listener
 * feeds back into the network, and the next Update picks up the result.
 */
#include "platform/ui/ui_advert.h"

#include <cmath>
#include <string>
#include "platform/services/ads.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/resources.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace sf {

namespace {

// Turns the DataError of a failed load into a warning and a null, so a missing picture costs the
// advert its look and not its close button. Other exceptions pass through.
const Sprite* OptionalSprite(const std::string& path) {
    try {
        return Resources::LoadSprite(path);
    } catch (const DataError& e) {
        Log::Warning(e.what());
        return nullptr;
    }
}

Object& Child(Object& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    Object& o = Engine::Current().PersistentScene().CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return o;
}

Text& Label(Object& o, const std::string& text, UiFont font, float size, Color color) {
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.font = font;
    t.fontSize = size;
    t.color = color;
    return t;
}

// Rounds up, so 2.1 reads "3 s" and 0.2 still reads "1 s"; the countdown does not show zero while
// time remains.
std::string Seconds(double s) { return std::to_string(static_cast<int>(std::ceil(s))) + " s"; }

}  // namespace

void TestAdvertView::Build() {
    Scene& scene = Engine::Current().PersistentScene();
    Object& root = scene.CreateObject("TestAdvert");
    // Kept inactive while it is filled in; Update activates it once the texts are set.
    root.SetActive(false);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    auto& scaler = root.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1280, 720};
    scaler.matchWidthOrHeight = 0.5f;

    // Made before the card, since earlier siblings draw beneath later ones.
    Object& backdrop = Child(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    backdrop.AddComponent<Image>().color = {0.03f, 0.04f, 0.08f, 0.94f};

    Object& card = Child(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 420});
    card.AddComponent<Image>().color = {0.96f, 0.96f, 0.93f, 1};
    Object& header = Child(card, "Header", {0, 1}, {1, 1}, {0, -55}, {0, 110});
    header.AddComponent<Image>().color = {0.15f, 0.42f, 0.82f, 1};
    Object& title = Child(header, "Title", {0, 0}, {1, 1}, {0, 0}, {-160, 0});
    Label(title, "Test advert", UiFont::Title, 54, Color::White()).shadowOffset = {0, -3};
    Object& kind = Child(card, "Kind", {0, 0.5f}, {1, 0.5f}, {0, 50}, {-80, 70});
    // Left empty here and written by Update through the handle, as is the countdown.
    _kind = &Label(kind, "", UiFont::Body, 24, {0.25f, 0.27f, 0.32f, 1});
    Object& countdown = Child(card, "Countdown", {0, 0.5f}, {1, 0.5f}, {0, -45}, {-80, 60});
    _countdown = &Label(countdown, "", UiFont::Title, 38, {0.1f, 0.12f, 0.16f, 1});
    Object& note = Child(card, "Note", {0, 0}, {1, 0}, {0, 40}, {-80, 40});
    Label(note, "Shown by the desktop test network in place of a real advert", UiFont::Body, 18,
          {0.45f, 0.47f, 0.52f, 1});

    Object& close = Child(card, "CloseButton", {1, 1}, {1, 1}, {-8, -8}, {96, 96});
    auto& face = close.AddComponent<Image>();
    face.sprite = OptionalSprite("Sprites/UI/Button_round_red");
    // Without the sprite the image is a plain red area, so the button can still be seen.
    if (!face.sprite) face.color = {0.85f, 0.2f, 0.2f, 1};
    auto& button = close.AddComponent<Button>();
    // The tint ApplyLook gives the face, found as the first graphic on this object, until closing
    // is allowed.
    button.disabledColor = {0.55f, 0.55f, 0.55f, 0.8f};
    // The view may be gone by the time of a click; the objects outlive it.
    button.AddListener([root = Handle<Object>(&root)] {
        TestAdNetwork* net = TestAdNetwork::Current();
        if (net) net->Close();
        // Hides the view at once when the network is gone or has no screen left after Close. If it
        // still reports one, the view stays up for Update to handle.
        if (Object* r = root.Get(); r && !(net && net->Screen())) r->SetActive(false);
    });
    _close = &button;
    if (const Sprite* icon = OptionalSprite("Sprites/UI/Icon_close")) {
        Object& glyph = Child(close, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 3}, {60, 60});
        auto& image = glyph.AddComponent<Image>();
        image.sprite = icon;
        // Presses pass through the glyph to the button's own face.
        image.raycastTarget = false;
    }
    // Update takes a set handle to mean the tree exists; if the root is destroyed, the next show
    // builds a new one.
    _root = &root;
}

void TestAdvertView::Update() {
    TestAdNetwork* net = TestAdNetwork::Current();
    const std::optional<TestAdScreen> screen = net ? net->Screen() : std::nullopt;
    // Hiding comes before the engine check because it needs just the existing root, while Build
    // needs a current engine.
    if (!screen) {
        if (Object* root = _root.Get()) root->SetActive(false);
        return;
    }
    if (!Engine::HasCurrent()) return;
    if (!_root) Build();
    const bool rewarded = screen->format == AdFormat::Rewarded;
    _kind->text = std::string(rewarded ? "Rewarded" : "Interstitial") + " advert\n" + screen->unitId;
    // With 4.2 seconds left a rewarded advert reads "Reward in 5 s" and an interstitial "Close in
    // 5 s". At zero, "Reward granted" needs both the rewarded format and the network's grant.
    if (screen->remaining > 0)
        _countdown->text = (rewarded ? "Reward in " : "Close in ") + Seconds(screen->remaining);
    else
        _countdown->text = rewarded && screen->rewardGranted ? "Reward granted" : "You can close the advert";
    // Follows the network's own flag, not the countdown text.
    _close->interactable = screen->closeAllowed;
    _root->SetActive(true);
}

}  // namespace sf

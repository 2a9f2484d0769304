#pragma once
// The UI module: draws every shown canvas as a render overlay over the world, and
// turns the primary pointer (the left button, which is also touch 0) into button
// presses and clicks. The pointer is never taken from the game: a press on a button
// is a press for the game's own input handling too.
//
// Each frame, right after the input is read: the test advert is brought up to date,
// then a press picks the top-most button under the pointer (an interactable one is
// pressed), a hold keeps it pressed while the pointer is over it, and a release over
// the pressed button clicks it.
#include <memory>
#include <vector>
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/ui_tree.h"

namespace sf {

class RenderContext;
class TextCache;
class TestAdvertView;
class Button;

class UiSystem : public Subsystem {
public:
    static constexpr int kOverlayOrder = 100;

    // Checks the fonts (throws DataError naming a missing or broken one) and joins the
    // render overlays.
    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;
    // The latest one made that still exists; nullptr when none.
    static UiSystem* Current();

    // The screen the UI lays out on and the pointer is read in (screen units, y up).
    static Vec2 ScreenSize();

    void ReadInput() override;
    // Brings the test advert view up to date.
    void Refresh();
    // Every shown canvas, in order (the overlay's drawing).
    void DrawCanvases(RenderContext& ctx);

    TextCache& Texts() { return *_texts; }
    // The button held down now, if any.
    Button* PressedButton() const;

private:
    std::unique_ptr<TextCache> _texts;
    std::unique_ptr<TestAdvertView> _advert;
    Handle<Button> _pressed;
    int _overlay = 0;
    UiSystem* _previous = nullptr;
    // Reused from frame to frame: one for drawing, one for reading the pointer.
    std::vector<UiElement> _drawn, _underPointer;
};

}  // namespace sf

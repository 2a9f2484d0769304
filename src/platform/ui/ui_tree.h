#pragma once
// Walking the shown UI: every active object under the shown root canvases, placed on
// a screen of a given size, in draw order; and the pointer's hit test over them.
#include <optional>
#include <vector>
#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace sf {

class Object;
class Canvas;
class Button;

struct UiElement {
    Object* object = nullptr;
    Canvas* canvas = nullptr;  // its root canvas
    UiPlacement placement;
};

namespace UiTree {

// Draw order: canvases by sorting order, then each tree parent first, earlier
// siblings first. Only objects active in the hierarchy.
std::vector<UiElement> Collect(Vec2 screen);
// The same into `out`, which is cleared first and keeps its capacity.
void Collect(Vec2 screen, std::vector<UiElement>& out);
// The root canvas above (or on) an object, shown or not; nullptr outside any canvas.
Canvas* RootCanvasOf(const Object& object);
// Where an object is (shown or not); nullopt outside any canvas.
std::optional<UiElement> Place(const Object& object, Vec2 screen);
// Takes pointer hits: an enabled raycast graphic or an enabled button on it.
bool TakesHits(const Object& object);
// The top-most element under the point that takes hits; nullptr when none.
const UiElement* HitTest(const std::vector<UiElement>& elements, Vec2 screen);
// The enabled button a hit on `object` goes to: on it or on its nearest ancestor
// inside the canvas; nullptr when none.
Button* ButtonFor(const Object* object);
// The button under the point, interactable or not.
Button* ButtonAt(const std::vector<UiElement>& elements, Vec2 screen);

}  // namespace UiTree
}  // namespace sf

/*
 * Flattens the active UI into a list in draw order and answers pointer queries on it. Collect
 * walks each root canvas depth first, passing every parent's placement down to its children.
 * HitTest reads the list from the back, so what is drawn last is hit first, and ButtonFor climbs
 * from the hit object to a button. Place computes one object's placement without walking the tree.
 */
#include "platform/ui/ui_tree.h"

#include "platform/core/object.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_graphic.h"

namespace sf::UiTree {

namespace {
void Walk(Object& o, Canvas* canvas, const UiPlacement& parent, std::vector<UiElement>& out) {
    // An inactive object cuts off its whole subtree.
    if (!o.ActiveSelf()) return;
    // A local copy, because the recursion grows `out` and could move its elements while the
    // children still read this placement.
    UiElement e{&o, canvas, PlaceChild(parent, o)};
    out.push_back(e);
    for (Object* child : o.Children()) Walk(*child, canvas, e.placement, out);
}
}  // namespace

std::vector<UiElement> Collect(Vec2 screen) {
    std::vector<UiElement> out;
    Collect(screen, out);
    return out;
}

void Collect(Vec2 screen, std::vector<UiElement>& out) {
    out.clear();
    // Keeps its storage between calls; all calls share it, so they must not overlap.
    static std::vector<Canvas*> roots;
    Canvas::RootsInDrawOrder(roots);
    for (Canvas* canvas : roots) {
        Object& root = canvas->GetObject();
        UiElement r{&root, canvas, canvas->RootPlacement(screen)};
        out.push_back(r);
        for (Object* child : root.Children()) Walk(*child, canvas, r.placement, out);
    }
}

Canvas* RootCanvasOf(const Object& object) {
    Canvas* found = nullptr;
    // Climbs to the very top and keeps the last canvas found, so a nested canvas gives way to the
    // outermost one.
    for (const Object* o = &object; o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

std::optional<UiElement> Place(const Object& object, Vec2 screen) {
    Canvas* canvas = RootCanvasOf(object);
    if (!canvas) return std::nullopt;
    // Placing needs the parent first, so the path is gathered upwards and applied in reverse: for
    // canvas > A > B it holds B, A and places A, then B. For the canvas's own object it stays
    // empty.
    std::vector<const Object*> chain;
    for (const Object* o = &object; o != canvas->ObjectPtr(); o = o->Parent()) chain.push_back(o);
    UiPlacement p = canvas->RootPlacement(screen);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = PlaceChild(p, **it);
    return UiElement{const_cast<Object*>(&object), canvas, p};
}

bool TakesHits(const Object& object) {
    for (Graphic* g : object.GetComponents<Graphic>())
        if (g->Enabled() && g->raycastTarget) return true;
    for (Button* b : object.GetComponents<Button>())
        if (b->Enabled()) return true;
    return false;
}

// The result points into `elements` and is valid only while that vector is unchanged.
const UiElement* HitTest(const std::vector<UiElement>& elements, Vec2 screen) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (TakesHits(*it->object) && it->placement.Contains(screen)) return &*it;
    return nullptr;
}

Button* ButtonFor(const Object* object) {
    if (!object) return nullptr;
    const Canvas* canvas = RootCanvasOf(*object);
    if (!canvas) return nullptr;
    for (const Object* o = object; o; o = o->Parent()) {
        // A disabled button is passed over, so an enabled one further up can still take the hit.
        for (Button* b : o->GetComponents<Button>())
            if (b->Enabled()) return b;
        if (o == canvas->ObjectPtr()) break;
    }
    return nullptr;
}

Button* ButtonAt(const std::vector<UiElement>& elements, Vec2 screen) {
    const UiElement* hit = HitTest(elements, screen);
    return hit ? ButtonFor(hit->object) : nullptr;
}

}  // namespace sf::UiTree

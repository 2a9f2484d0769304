/*
 * Keeps a process-wide list of activated canvases and derives the scale and draw order of UI trees
 * from it. Canvases join the list on activation and leave on deactivation or destruction;
 * RootsInDrawOrder filters and sorts it at each call, so changes to sortingOrder or parents need
 * no notice.
 */
#include "platform/ui/ui_canvas.h"

#include <algorithm>
#include <cmath>
#include "platform/data/fields.h"
#include "platform/core/scene.h"

namespace sf {

namespace {
uint64_t g_nextSerial = 1;
// Holds plain pointers that own nothing; the destructor's Unlist keeps them from dangling.
std::vector<Canvas*>& Listed() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

SF_DEFINE_COMPONENT(CanvasScaler) {
    type.Field("referenceResolution", &CanvasScaler::referenceResolution);
    type.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

// Sides are raised to at least 1 so the logarithm stays finite. For 2560x720 against 1280x720 the
// logs are 1 and 0, so match 0.5 gives 2^0.5, about 1.41. A match that is not finite counts as 0,
// the width.
float CanvasScaler::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    const float w = std::max(1.0f, screen.x), h = std::max(1.0f, screen.y);
    const float logW = reference.x > 0 ? std::log2(w / reference.x) : 0.0f;
    const float logH = reference.y > 0 ? std::log2(h / reference.y) : 0.0f;
    const float t = std::isfinite(match) ? Clamp(match, 0, 1) : 0.0f;
    return std::exp2(Lerp(logW, logH, t));
}

SF_DEFINE_COMPONENT(Canvas) { type.Field("sortingOrder", &Canvas::sortingOrder); }

Canvas::Canvas() : _serial(g_nextSerial++) {}

Canvas::~Canvas() { Unlist(); }

void Canvas::OnActivate() {
    if (_listed) return;
    Listed().push_back(this);
    _listed = true;
}

void Canvas::OnDeactivate() { Unlist(); }

// The flag makes a second call harmless, as when destruction follows deactivation.
void Canvas::Unlist() {
    if (!_listed) return;
    std::erase(Listed(), this);
    _listed = false;
}

float Canvas::ScaleFactor(Vec2 screen) const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    return scaler && scaler->Enabled() ? scaler->ScaleFor(screen) : 1.0f;
}

UiPlacement Canvas::RootPlacement(Vec2 screen) const {
    const float k = ScaleFactor(screen);
    UiPlacement p;
    p.localToScreen = {k, 0, 0, k, 0, 0};
    // The rectangle is divided by the scale that localToScreen multiplies back: at scale 2, a
    // 2560x1440 screen is 1280x720 here.
    p.rect = {0, 0, std::max(1.0f, screen.x) / k, std::max(1.0f, screen.y) / k};
    return p;
}

bool Canvas::IsRoot() const {
    // An ancestor canvas counts even when it is disabled; its state is not asked.
    for (const Object* o = GetObject().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

std::vector<Canvas*> Canvas::RootsInDrawOrder() {
    std::vector<Canvas*> out;
    RootsInDrawOrder(out);
    return out;
}

void Canvas::RootsInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Listed()) {
        const Scene* scene = c->GetObject().GetScene();
        if (scene && scene->IsLive() && c->IsActiveAndEnabled() && c->IsRoot()) out.push_back(c);
    }
    // std::sort is not stable, so the unique serial settles equal orders the same way each time.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->_serial < b->_serial;
    });
}

}  // namespace sf

/*
 * Converts positions between world, screen and viewport for an orthographic view, and keeps the
 * list of active cameras from which the main one is picked. View takes a snapshot of a camera's
 * position, size and screen, and the conversions work on such a snapshot. UpdateInputConverter
 * stores the main camera's snapshot in g_inputView, so input goes on being converted with that
 * view until the next call, even if the camera moves in between.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include "platform/data/fields.h"
#include <vector>
#include "platform/services/input.h"
#include "platform/render/render.h"

namespace sf {

namespace {
uint64_t g_nextSerial = 1;
// The view Input::screenToWorld converts through; kept here so that the converter
// captures nothing and fits in std::function without a heap block.
CameraView g_inputView;
std::vector<Camera*>& Active() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

// ---- CameraView ----

Rect CameraView::WorldRect() const {
    const float h = ViewHeight(), w = ViewWidth();
    return {position.x - w * 0.5f, position.y - h * 0.5f, w, h};
}

Vec3 CameraView::WorldToScreenPoint(Vec3 world) const {
    // With a 720 unit high screen and orthographicSize 5 the scale is 72, so a point one world
    // unit right of the camera lands 72 screen units right of the centre.
    const float k = Scale();
    return {screenSize.x * 0.5f + (world.x - position.x) * k, screenSize.y * 0.5f + (world.y - position.y) * k,
            world.z - position.z};
}

Vec3 CameraView::ScreenToWorldPoint(Vec3 screen) const {
    const float k = Scale();
    return {position.x + (screen.x - screenSize.x * 0.5f) / k, position.y + (screen.y - screenSize.y * 0.5f) / k,
            position.z + screen.z};
}

Vec3 CameraView::WorldToViewportPoint(Vec3 world) const { return ScreenToViewportPoint(WorldToScreenPoint(world)); }

Vec3 CameraView::ViewportToWorldPoint(Vec3 viewport) const {
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

Vec3 CameraView::ScreenToViewportPoint(Vec3 screen) const {
    return {screen.x / screenSize.x, screen.y / screenSize.y, screen.z};
}

Vec3 CameraView::ViewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * screenSize.x, viewport.y * screenSize.y, viewport.z};
}

// ---- Camera ----

SF_DEFINE_COMPONENT(Camera) {
    type.Field("orthographicSize", &Camera::orthographicSize);
    type.Field("backgroundColor", &Camera::backgroundColor);
}

Camera::~Camera() { OnDeactivate(); }

void Camera::OnActivate() {
    // The flag makes both hooks harmless to repeat: a camera is never listed twice, and the
    // destructor can call OnDeactivate whether or not it already ran.
    if (_listed) return;
    _serial = g_nextSerial++;
    _listed = true;
    Active().push_back(this);
}

void Camera::OnDeactivate() {
    if (!_listed) return;
    _listed = false;
    auto& list = Active();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : Active()) {
        // The list is in order of activation, because new cameras go to the end and removal keeps
        // the order; the first entry is therefore the one active longest.
        if (c->GetObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

CameraView Camera::View() const {
    CameraView v;
    v.position = GetObject().Position();
    // A zero or negative size would put the world at infinity.
    v.orthographicSize = std::max(orthographicSize, 1e-4f);
    const Vec2 s = Render::ScreenSize();
    // At least 1 each way, as Aspect and the viewport conversions divide by the screen size.
    v.screenSize = {std::max(1.0f, s.x), std::max(1.0f, s.y)};
    return v;
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
    Vec3 p = ScreenToWorldPoint({screen.x, screen.y, 0});
    return {p, {0, 0, 1}};
}

void Camera::UpdateInputConverter() {
    Camera* main = Main();
    if (!main) {
        Input::screenToWorld = nullptr;
        return;
    }
    g_inputView = main->View();
    Input::screenToWorld = [](Vec2 screen) { return g_inputView.ScreenToWorldPoint({screen.x, screen.y, 0}).xy(); };
}

}  // namespace sf

#pragma once
// Base of the components drawn in the world (sprites, lines). Draw order is by
// sorting layer, then sorting order, then creation order (earlier first, so later
// objects cover earlier ones). Only active, enabled renderers of live scenes draw.
#include <cstdint>
#include <vector>
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sf {

class RenderContext;

class Renderer : public Component {
    SF_COMPONENT(Renderer, Component)
public:
    Renderer();
    ~Renderer() override;

    // ---- data fields ----
    int sortingLayer = 0;  // -10 backdrop, 0 default, 10 front...
    int sortingOrder = 0;

    // World-space axis-aligned box around what is drawn.
    virtual Bounds WorldBounds() const = 0;
    // Draws with ctx's world-to-pixel transform.
    virtual void DrawWorld(RenderContext& ctx) = 0;

    uint64_t CreationSerial() const { return _serial; }
    // Draw order: true when a is drawn before b.
    static bool DrawsBefore(const Renderer* a, const Renderer* b);
    // The renderers that draw this frame, unordered.
    static const std::vector<Renderer*>& Visible();
    // Visible(), in draw order.
    static std::vector<Renderer*> InDrawOrder();
    // The same into `out`, which keeps its capacity.
    static void InDrawOrder(std::vector<Renderer*>& out);

    void OnActivate() final;
    void OnDeactivate() final;

private:
    void Unlist();
    uint64_t _serial;
    size_t _index = static_cast<size_t>(-1);  // slot in Visible(), when listed
};

}  // namespace sf

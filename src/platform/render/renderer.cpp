#include "platform/render/renderer.h"

#include <algorithm>
#include "platform/data/fields.h"

namespace sf {

namespace {
uint64_t g_nextSerial = 1;
std::vector<Renderer*>& List() {
    // Room for a busy level's pieces, particles and trail up front: the list (and the
    // draw order copied from it) need not grow while a shot is in the air.
    static std::vector<Renderer*> list = [] {
        std::vector<Renderer*> l;
        l.reserve(1024);
        return l;
    }();
    return list;
}
}  // namespace

SF_DEFINE_COMPONENT(Renderer) {
    type.Field("sortingLayer", &Renderer::sortingLayer);
    type.Field("sortingOrder", &Renderer::sortingOrder);
}

Renderer::Renderer() : _serial(g_nextSerial++) {}

Renderer::~Renderer() { Unlist(); }

void Renderer::OnActivate() {
    if (_index != static_cast<size_t>(-1)) return;
    _index = List().size();
    List().push_back(this);
}

void Renderer::OnDeactivate() { Unlist(); }

void Renderer::Unlist() {
    if (_index == static_cast<size_t>(-1)) return;
    auto& list = List();
    Renderer* last = list.back();
    list[_index] = last;
    last->_index = _index;
    list.pop_back();
    _index = static_cast<size_t>(-1);
}

bool Renderer::DrawsBefore(const Renderer* a, const Renderer* b) {
    if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->_serial < b->_serial;
}

const std::vector<Renderer*>& Renderer::Visible() { return List(); }

std::vector<Renderer*> Renderer::InDrawOrder() {
    std::vector<Renderer*> out;
    InDrawOrder(out);
    return out;
}

void Renderer::InDrawOrder(std::vector<Renderer*>& out) {
    out.reserve(List().capacity());  // grows only when the list itself has grown
    out.assign(List().begin(), List().end());
    std::sort(out.begin(), out.end(), DrawsBefore);
}

}  // namespace sf

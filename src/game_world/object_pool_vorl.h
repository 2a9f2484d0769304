#pragma once
// A fixed set of inactive scene objects, each carrying a T, handed out by activating
// them and taken back by deactivating them. The active flag is the only record of use.
#include <functional>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"

namespace pool_detail {
// The level controller's AddParent (creating a controller if there is none).
sf::Object* PoolRootParent();
}  // namespace pool_detail

template <class T>
class ObjectPoolVorl {
public:
    using InitObject = std::function<void(T*)>;

    ObjectPoolVorl(int polledAmount, const std::vector<sf::Object*>* reference, InitObject initMethod) {
        PolledAmount = polledAmount;
        if (reference && reference->empty())
            throw std::invalid_argument("an object pool needs at least one template, or none at all");
        sf::Object& holder = sf::CreateObject(T::StaticType().Name() + "Pool");
        sf::Object* root = sf::Find("ObjectPool");
        if (!root) root = &sf::CreateObject("ObjectPool");
        holder.SetParent(root, true);
        _holder.Reset(&holder);
        for (int i = 0; i < PolledAmount; ++i) {
            sf::Object* obj;
            if (reference) {
                int r = sf::Random::Range(0, static_cast<int>(reference->size()));
                obj = &sf::Instantiate(*(*reference)[static_cast<size_t>(r)]);
            } else {
                obj = &sf::CreateObject("");
            }
            obj->SetName("PolledObj_" + std::to_string(i));
            obj->SetParent(&holder, true);
            obj->SetActive(false);
            T& c = obj->AddComponent<T>();
            if (initMethod) initMethod(&c);
            _pool.emplace_back(&c);
        }
        root = sf::Find("ObjectPool");
        if (root) root->SetParent(pool_detail::PoolRootParent(), true);
    }

    // The first free object (lowest index), activated; nullptr when all are in use.
    T* GetFreeObject() {
        for (int i = 0; i < PolledAmount && i < static_cast<int>(_pool.size()); ++i) {
            T* c = _pool[static_cast<size_t>(i)].Get();
            if (c && !c->GetObject().ActiveInHierarchy()) {
                c->GetObject().SetActive(true);
                return c;
            }
        }
        return nullptr;
    }

    std::vector<T*> GetUsedObjects() const {
        std::vector<T*> used;
        for (int i = 0; i < PolledAmount && i < static_cast<int>(_pool.size()); ++i) {
            T* c = _pool[static_cast<size_t>(i)].Get();
            if (c && c->GetObject().ActiveInHierarchy()) used.push_back(c);
        }
        return used;
    }

    // Frees the pooled object whose index matches obj's name ("PolledObj_<i>").
    void SetFreeObject(sf::Object* obj) {
        if (!obj) return;
        for (int i = 0; i < PolledAmount && i < static_cast<int>(_pool.size()); ++i) {
            if (obj->Name() == "PolledObj_" + std::to_string(i)) {
                if (T* c = _pool[static_cast<size_t>(i)].Get()) c->GetObject().SetActive(false);
                return;
            }
        }
    }

    void FreeAllObjects() {
        for (int i = 0; i < PolledAmount && i < static_cast<int>(_pool.size()); ++i)
            if (T* c = _pool[static_cast<size_t>(i)].Get()) c->GetObject().SetActive(false);
    }

    void SetObjectsParent(sf::Object* parent) {
        if (sf::Object* h = _holder.Get()) h->SetParent(parent, true);
    }

    int PolledAmount = 0;

private:
    std::vector<sf::Handle<T>> _pool;
    sf::Handle<sf::Object> _holder;
};

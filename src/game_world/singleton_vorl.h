#pragma once
// One shared instance of a component class, found in the scene or created on first
// use. A destroyed instance tests empty and is replaced at the next access; a second
// instance is never destroyed: whichever the search finds first is the shared one.
#include "platform/core/engine.h"
#include "platform/core/scene.h"

template <class T>
class SingletonVorl : public sf::Component {
public:
    // Transparent in the type table: T's base there is Component.
    static sf::TypeInfo& StaticType() { return sf::Component::StaticType(); }

    static T* Instance() {
        if (!_instance.Alive()) {
            _instance.Reset(sf::FindComponent<T>());
            if (!_instance.Alive()) {
                const std::string name = T::StaticType().Name();
                sf::Object& obj = sf::CreateObject(name);
                T& created = obj.AddComponent<T>();
                _instance.Reset(&created);
                sf::DontDestroyOnLoad(obj);
            }
        }
        return _instance.Get();
    }

protected:
    SingletonVorl() = default;

private:
    static inline sf::Handle<T> _instance;
};

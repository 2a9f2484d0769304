#pragma once
// The blue bird: makes hidden copies of itself when it joins the level; its special
// power sends them off in a fan and leaves itself an invisible body without collider,
// which dies (without effect) once every child is gone.
#include <cstdint>
#include <vector>
#include "pieces/bird_vorl.h"

class BirdBlueVorl : public BirdVorl {
    SF_COMPONENT(BirdBlueVorl, BirdVorl)
public:
    int32_t _childrenAmount = 3;
    float _angleBetweenBirds = 5;  // degrees between neighbouring children

    const std::vector<sf::Handle<BirdBlueVorl>>& ChildrenBirds() const { return _childrenBirds; }

    // Reached as named requests.
    void InitSpecialPower();
    void SpecialAttack();

protected:
    void OnFrame() override;

private:
    std::vector<sf::Handle<BirdBlueVorl>> _childrenBirds;
    bool _childrenMade = false;
};

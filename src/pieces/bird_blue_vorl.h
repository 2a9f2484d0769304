#pragma once
// The blue bird: makes hidden copies of itself when it joins the level; its special
// power sends them off in a fan and leaves itself an invisible body without collider,
// which dies (without effect) once every child is gone. Hidden children take no room
// until the split; a child at rest whose death never started, and every child still
// about 15 s after the split, ends like a bird at rest, so the turn always ends.
#include <cstdint>
#include <vector>
#include "pieces/bird_vorl.h"

class BirdBlueVorl : public BirdVorl {
    SF_COMPONENT(BirdBlueVorl, BirdVorl)
public:
    const char* SpecialKind() const override { return "blue"; }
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
    double _splitTime = -1;  // game time of the split; < 0 before it
    // Seconds after the split by which the turn ends whatever the children do.
    static constexpr double kSplitTurnLimit = 15;
};

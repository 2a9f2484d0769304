#pragma once
// Drives the orthographic camera that shows the level: a wanted view width that the
// camera's size glides towards, kept within [_minWidth, _maxWidth]; a horizontal glide
// towards one of three resting points, and pans within the world's ends. The camera
// never moves vertically.
#include "platform/data/fields.h"

namespace sf { class Camera; }

class GameplayCameraVorl : public sf::Component {
    SF_COMPONENT(GameplayCameraVorl, sf::Component)
public:
    sf::Rect _initialCameraRect;
    sf::Handle<sf::Camera> _camera;
    bool _isDraging = false;
    float _dragDistance = 1;
    float _dampTime = 2;
    float _minWidth = 0;
    float _maxWidth = 40;

    void OnCreate() override;
    void OnFrame() override;
    sf::Rect CalculateCameraRect() const;
    float CalculateOrthographicSize();
    float LeftBound() const { return _initialCameraRect.w / 2 - _maxWidth / 2; }
    float RightBound() const { return _maxWidth / 2 - _initialCameraRect.w / 2; }
    void FollowTarget(sf::Vec3 targetPosition);
    void DragCamera(sf::Vec3 dragDistance);
    void ZoomCamera(float zoomFactor);
    void SetCameraWidth(float width);

    // Whether the in-level screen is shown; a scene without one (tools, tests) counts
    // as always in a level.
    static bool InLevel();

private:
    // The smoothing factor of one frame, clamped to [0, 1].
    float Damp() const;
};

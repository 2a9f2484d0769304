#pragma once
// The in-level input handler and keeper of the level score. Each frame it turns the
// pointer (touches, the wheel) into bird selection, dragging and launching, the
// special-power tap, camera pans and zooms; it shows the total score as text.
#include <cstdint>
#include "game_world/singleton_vorl.h"
#include "platform/data/fields.h"

class BirdVorl;

class HUD : public SingletonVorl<HUD> {
    SF_COMPONENT(HUD, SingletonVorl<HUD>)
public:
    // ---- scene data ----
    float _zoomSpeed = 10;
    float _dragSpeed = 1;
    sf::Handle<sf::Object> _scoreDisplay;  // an object with a Text
    float _simulateDragTime = 0.5f;
    float zoomModifierSpeed = 1;
    sf::Handle<sf::Object> text;

    // ---- simulated input, driven from outside ----
    int32_t SimulateInputEvent = 0;
    sf::Vec3 SimulateInputPos;
    sf::Vec3 SimulateInputDelta;

    // ---- state ----
    bool _isZoomingIn = false;
    bool _isZoomingOut = false;
    bool _usedSpecialPower = false;
    uint32_t _totalScore = 0;
    float _simulatedDragTimer = 0;
    sf::Vec3 _inputPos;
    sf::Vec3 _dragOrigin;
    sf::Handle<BirdVorl> _selectedBird;
    int32_t check = 0;
    float touchesPrevPosDifference = 0;
    float touchesCurPosDifference = 0;
    float zoomModifier = 0;
    sf::Vec2 firstTouchPrevPos, secondTouchPrevPos;

    void OnStart() override;
    void OnFrame() override;
    void OnAfterFrame() override;

    void ClickDown(sf::Vec3 position);
    void Drag(sf::Vec3 position);
    void ClickUp();
    void CameraZoom(float scrollDirection);
    void SetScoreDisplay(uint32_t score);
    void AddScore(uint32_t score);
    uint32_t GetScore() const { return _totalScore; }
    // The screens' reset: total 0 and the text "0", with or without a display.
    void ResetScore();

private:
    static bool OnPhoneWithOneTouch();
    static bool ResultsShown();
    void ShowScore();
};

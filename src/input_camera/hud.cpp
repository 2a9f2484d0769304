/*
 * Handles a frame in a fixed order: zoom, then one press, hold or release step, then the grab
 * signalled through check. ClickDown keeps the pressed bird in _selectedBird, which Drag and
 * ClickUp then act on; while that is empty, Drag pans the camera instead. OnAfterFrame stores the
 * pointer as the origin of the next pan, so it has to come after OnFrame. The score methods share
 * only _totalScore and its label, and work whatever the input is doing.
 */
#include "input_camera/hud.h"
#include <cmath>
#include <limits>
#include <string>
#include "ads/ad_manager.h"
#include "game_world/game_world_vorl.h"
#include "input_camera/gameplay_camera_vorl.h"
#include "pieces/bird_vorl.h"
#include "platform/render/camera.h"
#include "platform/services/input.h"
#include "platform/physics/physics.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/ui/ui_text.h"
#include "screens/gameover_script.h"
#include "screens/level_complete_script.h"

SF_DEFINE_COMPONENT(HUD) {
    type.Field("_zoomSpeed", &HUD::_zoomSpeed)
        .Field("_dragSpeed", &HUD::_dragSpeed)
        .Field("_scoreDisplay", &HUD::_scoreDisplay)
        .Field("_simulateDragTime", &HUD::_simulateDragTime)
        .Field("zoomModifierSpeed", &HUD::zoomModifierSpeed)
        .Field("text", &HUD::text);
    type.Op("ClickUp", &HUD::ClickUp).Op("AddScore", &HUD::AddScore).Op("CameraZoom", &HUD::CameraZoom);
}

namespace {
bool Shown(const sf::Handle<sf::Object>& panel) { return panel && panel->ActiveInHierarchy(); }
}  // namespace

bool HUD::OnPhoneWithOneTouch() { return sf::Input::IsAndroid() && sf::Input::TouchCount() == 1; }

// Each instance is tested before its panel is read, so a scene without one of these screens counts
// as not showing it.
bool HUD::ResultsShown() {
    return (LevelCompleteScript::Instance && Shown(LevelCompleteScript::Instance->LevelCompletePanel)) ||
           (GameoverScript::Instance && Shown(GameoverScript::Instance->GameoverPanel));
}

void HUD::OnStart() { SetScoreDisplay(_totalScore); }

void HUD::OnFrame() {
    if (ResultsShown()) return;
    // A full-screen advert covers the level; a press the bird area saw under it is dropped.
    if (ADManager::AdvertOnScreen()) {
        check = 0;
        return;
    }

    if (sf::Input::IsAndroid()) {
        if (sf::Input::TouchCount() == 2) {
            const sf::Touch t0 = sf::Input::GetTouch(0), t1 = sf::Input::GetTouch(1);
            // Taking each finger's last move off its position gives the previous gap. A gap that
            // shrinks from 300 to 280 widens the view, a growing one narrows it.
            firstTouchPrevPos = t0.position - t0.deltaPosition;
            secondTouchPrevPos = t1.position - t1.deltaPosition;
            touchesPrevPosDifference = (firstTouchPrevPos - secondTouchPrevPos).Length();
            touchesCurPosDifference = (t0.position - t1.position).Length();
            zoomModifier = (t0.deltaPosition - t1.deltaPosition).Length() * zoomModifierSpeed;
            if (touchesPrevPosDifference > touchesCurPosDifference) {
                _isZoomingOut = true;
                CameraZoom(1);
            } else if (touchesPrevPosDifference < touchesCurPosDifference) {
                _isZoomingIn = true;
                CameraZoom(-1);
            }
        }
        // A pinch leaves its flag set, so the zoom goes on in later frames until the last finger
        // lifts.
        if (sf::Input::TouchCount() == 0) _isZoomingIn = _isZoomingOut = false;
    }

    const float axis = sf::Input::GetAxis("Mouse ScrollWheel");
    if (axis > 0) _isZoomingIn = true;
    else if (axis < 0) _isZoomingOut = true;
    if (_isZoomingIn) {
        // A wheel turn sets the flag and clears it in the same frame, so each frame with wheel
        // movement gives one zoom step.
        if (axis != 0) _isZoomingIn = false;
        CameraZoom(-1);
    }
    if (_isZoomingOut) {
        if (axis != 0) _isZoomingOut = false;
        CameraZoom(1);
    }

    _inputPos = sf::Input::PointerPosition();
    // A simulated gesture counts through 1 press, 2 drag and 3 release, then returns to 0. It is
    // read once here, so a step that advances the counter below still counts as simulated for the
    // rest of the frame.
    const bool simulated = SimulateInputEvent > 0;
    if (simulated) _inputPos = SimulateInputPos;

    if (sf::Input::ButtonDown(0) || SimulateInputEvent == 1) {
        if (OnPhoneWithOneTouch()) {
            ClickDown(_inputPos);
            if (simulated) ++SimulateInputEvent;
        }
    } else if (sf::Input::ButtonHeld(0) || SimulateInputEvent == 2) {
        if (OnPhoneWithOneTouch()) {
            // A simulated drag passes SimulateInputDelta as the position to drag to, not
            // SimulateInputPos.
            Drag(simulated ? SimulateInputDelta : _inputPos);
            _simulatedDragTimer += sf::Time::DeltaTime();
            // The simulated drag lasts _simulateDragTime seconds, about 30 frames at the default
            // 0.5 and 60 frames a second, before the release step.
            if (_simulatedDragTimer >= _simulateDragTime) {
                if (simulated) ++SimulateInputEvent;
                _simulatedDragTimer = 0;
            }
        }
    } else if (sf::Input::ButtonUp(0) || SimulateInputEvent == 3) {
        // Unlike press and drag, the release does not ask for a single touch. Clearing check first
        // keeps the block below from grabbing and dragging the bird again in the frame of its
        // launch.
        check = 0;
        ClickUp();
        if (simulated) SimulateInputEvent = 0;
    }

    // The bird area hands over the level's current bird; grabbing a ready bird this
    // way is a selection like a press on the bird itself.
    if (check == 1 && OnPhoneWithOneTouch()) {
        if (BirdVorl* bird = GameWorldVorl::Instance()->GetCurrentBird()) {
            _selectedBird.Reset(bird);
            // This block runs every frame while check is 1, so a bird already selected is not
            // selected again, only dragged.
            if (!bird->IsSelected() && !bird->IsFlying() && !bird->IsDying()) {
                bird->SelectBird();
                if (bird->IsSelected()) _usedSpecialPower = false;
            }
            Drag(_inputPos);
        }
    }
}

void HUD::OnAfterFrame() {
    // Drag measures from this point, so a pan covers one frame's movement; storing it before Drag
    // ran would make that movement zero.
    if (sf::Input::ButtonHeld(0) && OnPhoneWithOneTouch()) _dragOrigin = _inputPos;
}

// A press that hits no bird leaves _selectedBird as it was. That is what lets a tap anywhere on
// the screen trigger the special power of the bird already launched.
void HUD::ClickDown(sf::Vec3 position) {
    _dragOrigin = position;
    if (const sf::Camera* cam = sf::Camera::Main()) {
        const sf::Ray ray = cam->ScreenPointToRay(position);
        const auto hit = sf::Physics::Raycast(ray.origin.xy(), ray.direction.xy(),
                                              std::numeric_limits<float>::infinity());
        if (hit && hit->object && hit->object->CompareTag("Bird"))
            _selectedBird.Reset(hit->object->GetComponent<BirdVorl>());
    }
    BirdVorl* current = GameWorldVorl::Instance()->GetCurrentBird();
    BirdVorl* bird = _selectedBird.Get();
    if (bird && !bird->IsSelected() && bird == current) {
        bird->SelectBird();
        // A bird that refuses (flying, dying) keeps its used power: one attack per bird.
        if (bird->IsSelected()) {
            _usedSpecialPower = false;
            return;
        }
    }
    if (bird && bird->IsInFrontOfSlingshot() && bird == current && !bird->IsDying() && !_usedSpecialPower) {
        // Set before the request goes out, so a further tap cannot fire the power again until
        // another selection succeeds.
        _usedSpecialPower = true;
        bird->GetObject().SendRequest("SpecialAttack");
    }
}

void HUD::Drag(sf::Vec3 position) {
    BirdVorl* bird = _selectedBird.Get();
    if (!bird) {
        // The pointer's movement is scaled by the physics step: 50 pixels at speed 1 and a step of
        // 0.02 s give a pan distance of 1.
        const sf::Vec3 d = (position - _dragOrigin) * (_dragSpeed * sf::Time::FixedDeltaTime());
        if (GameplayCameraVorl* cam = GameWorldVorl::Instance()->GameplayCam.Get()) cam->DragCamera(d);
        return;
    }
    if (bird->IsFlying() || bird->IsDying() || bird != GameWorldVorl::Instance()->GetCurrentBird()) return;
    const sf::Camera* cam = sf::Camera::Main();
    if (!cam) return;
    const sf::Vec3 w = cam->ScreenToWorldPoint(position);
    // The bird keeps its own z, since the converted point's depth comes from the camera and not
    // from the bird's layer.
    bird->DragBird({w.x, w.y, bird->GetObject().Position().z});
}

void HUD::ClickUp() {
    BirdVorl* bird = _selectedBird.Get();
    if (bird && !bird->IsFlying() && !bird->IsDying() && bird == GameWorldVorl::Instance()->GetCurrentBird())
        bird->LaunchBird();
}

void HUD::CameraZoom(float scrollDirection) {
    // _zoomSpeed is in world units of view width per second: at 10 and 60 frames a second one call
    // changes the width by about 0.17.
    if (GameplayCameraVorl* cam = GameWorldVorl::Instance()->GameplayCam.Get())
        cam->ZoomCamera(_zoomSpeed * scrollDirection * sf::Time::DeltaTime());
}

void HUD::ShowScore() {
    if (sf::Object* display = _scoreDisplay.Get())
        if (auto* label = display->GetComponent<sf::Text>()) label->text = std::to_string(_totalScore);
}

void HUD::SetScoreDisplay(uint32_t score) {
    // Without a display the total is left unchanged too, unlike in AddScore and ResetScore, which
    // update it either way.
    if (!_scoreDisplay) return;
    _totalScore = score;
    ShowScore();
}

void HUD::AddScore(uint32_t score) {
    _totalScore += score;  // wraps at 2^32
    ShowScore();
    sf::Trace::Emit("score", {{"total", _totalScore}, {"points", score}});
}

void HUD::ResetScore() {
    _totalScore = 0;
    ShowScore();
}

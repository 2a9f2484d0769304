#pragma once
// The level controller: builds a level from its definition (or adopts a hand-placed
// one), hands the birds to the slingshot in turn, keeps the living birds and pigs and
// decides, once the structure is at rest (put to rest if it still moves after a
// minute of waiting), whether the level is cleared or failed.
// Reached everywhere through GameWorldVorl::Instance().
#include <cstdint>
#include <vector>
#include "game_world/singleton_vorl.h"
#include "platform/data/fields.h"
#include "platform/data/resources.h"

namespace sf { class Collider2D; class AudioSource; class Rigidbody2D; }
class BirdVorl;
class VLPig;
class ParticleVorl;
class GameplayCameraVorl;
class LevelManager;

// Sprite set of one block kind (intact to badly cracked).
struct SubClass {
    std::vector<const sf::Sprite*> EnemyImage;
    static void Fields(sf::RecordFields<SubClass>& f) { f.Field("EnemyImage", &SubClass::EnemyImage); }
};

// Sound-clip set of one block kind, indexed by OBJECTS_SFX slot.
struct SubClip {
    std::vector<const sf::AudioClip*> Soundclip;
    static void Fields(sf::RecordFields<SubClip>& f) { f.Field("Soundclip", &SubClip::Soundclip); }
};

class GameWorldVorl : public SingletonVorl<GameWorldVorl> {
    SF_COMPONENT(GameWorldVorl, SingletonVorl<GameWorldVorl>)
public:
    // ---- state (fields 1 to 21) ----
    static inline int32_t _levelTimesTried = 0;
    bool _levelCleared = false;
    std::vector<sf::Handle<VLPig>> _pigs;
    std::vector<sf::Handle<BirdVorl>> _birds;
    std::vector<sf::Handle<ParticleVorl>> _birdTrajectory;
    sf::Handle<sf::Object> restart_bird;
    sf::Handle<BirdVorl> _lastThrownBird;
    sf::Handle<sf::Object> _blocksTransform;
    sf::Handle<sf::Object> _pigsTransform;
    sf::Handle<sf::Object> _birdsTransform;
    sf::Handle<sf::Object> _plaftformsTransform;
    sf::Handle<sf::Object> _slingshotBaseTransform;
    sf::Handle<sf::Object> _slingshot;
    sf::Handle<sf::Object> _levelFailedBanner;
    sf::Handle<sf::Object> _levelClearedBanner;
    int32_t _pigsAtStart = 0;
    int32_t _birdsAtStart = 0;
    int32_t _blocksAtStart = 0;
    sf::Handle<GameplayCameraVorl> GameplayCam;
    float LevelWidth = 0;
    float LevelHeight = 0;

    // ---- scene data (fields 22 to 32) ----
    bool _isSimulation = false;
    int32_t _timesToGiveUp = 0;
    float _timeToResetLevel = 1;
    int32_t _birdsAmounInARow = 5;
    std::vector<const sf::AudioClip*> _clips;
    sf::Handle<sf::Object> AddParent;
    std::vector<SubClass> EnemyParent;
    std::vector<const sf::PhysicsMaterial*> materialss;
    std::vector<sf::Handle<sf::Object>> partical;  // debris templates by block material
    std::vector<SubClip> SoundclipParent;
    bool hasFailed = false;
    // After the current bird's death the next one is called once no piece of the
    // structure and no pig moves faster than _calmSpeed (world units per second), at
    // most _calmWait seconds later, so that it does not land on the slingshot while
    // the structure still comes down. 0 calls it at once.
    float _calmWait = 0;
    float _calmSpeed = 0.3f;

    // ---- level building ----
    void VLGameWordUI();
    void Startmethod();
    void DecodeLevel();
    void AddBird(BirdVorl* readyBird);
    sf::Object* AddBird(sf::Object* original, float rotation);
    sf::Object* AddBird1(sf::Object* original);
    sf::Object* AddPig(sf::Object* original, int i, float scale);
    sf::Object* AddBlock(sf::Object* original, sf::Vec3 position, float rotation, float scaleX, float scaleY);
    sf::Object* AddBlock1(sf::Object* original, float scaleX, float scaleY);
    sf::Object* AddPlatform(sf::Object* original, sf::Vec3 position, float rotation, float scaleX, float scaleY);
    void StartWorld();
    void ClearWorld();
    void AdaptCameraWidthToLevel();
    // The chosen level definition (map root -> child 1 -> child Counter); throws when
    // the menus or the map roots do not lead to one.
    sf::Object& LevelDefinition() const;

    // ---- turn flow ----
    void OnFrame() override;
    void ManageBirds();
    BirdVorl* GetCurrentBird() const;
    void KillPig(VLPig* pig);
    void KillBird(BirdVorl* bird);
    void ShowLevelClearedBanner();
    void ShowLevelFailedBanner();
    void RewardedVideoRestart();
    bool IsLevelStable() const;
    float GetLevelStability() const;
    // Summed speed of the living pigs inside the level's width (the failed check
    // waits for them too).
    float GetPigsStability() const;
    // The speed of the fastest body among those the outcome checks measure.
    float FastestPieceSpeed() const;
    std::vector<sf::Object*> BlocksInScene() const;
    int GetPigsAvailableAmount() const { return static_cast<int>(_pigs.size()); }
    int GetBirdsAvailableAmount() const { return static_cast<int>(_birds.size()); }
    int GetBlocksAvailableAmount() const;
    bool IsObjectOutOfWorld(const sf::Object& node, const sf::Collider2D* vlCollider) const;
    void AddTrajectoryParticle(ParticleVorl* trajectoryParticle);
    void RemoveLastTrajectoryParticle();
    sf::Vec3 DragDistance() const;
    // Selection point: the slingshot's position minus SLING_SELECT_POS.
    sf::Vec3 SelectionPoint() const;
    void SetSlingshotBaseActive(bool isActive);
    void ChangeSlingshotBasePosition(sf::Vec3 position);
    void ChangeSlingshotBaseRotation(float rotation);
    bool IsSlingshotBaseActive() const;
    sf::Vec3 GetSlingshotBasePosition() const;
    void NextLevel() {}
    void ResetLevel() {}
    bool LevelCleared() const;
    bool LevelFailed() const;
    sf::Object* Slingshot() const { return _slingshot.Get(); }
    int PigsAtStart() const { return _pigsAtStart; }
    int BirdsAtStart() const { return _birdsAtStart; }
    int BlocksAtStart() const { return _blocksAtStart; }

private:
    LevelManager& Manager() const;
    // The outcome check's test: true when what it measures (the structure, and the
    // living pigs when withPigs) is exactly at rest. A check that has found the level
    // moving too many times in a row puts those bodies to sleep and passes.
    bool AtRestOrSettled(bool withPigs);
    int _movingChecks = 0;  // checks in the current wait that found the level moving
    // Sets the first bird of the list on its way to the slingshot.
    void CallNextBird();
    // Every body the outcome checks measure, with its speed: the structure's and the
    // living pigs', inside the level's width.
    template <class Fn> void ForEachMeasuredBody(bool structure, bool pigs, Fn fn) const;
    mutable std::vector<sf::Rigidbody2D*> _measuredScratch;  // ForEachMeasuredBody's, asked every frame of a wait
    double _nextBirdSince = -1;  // game time of the death the next bird waits on; < 0: none
};

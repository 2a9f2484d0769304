#include "audio/sound_manager.h"

SF_DEFINE_COMPONENT(SoundManager) {
    type.Field("AudioPrefab", &SoundManager::AudioPrefab);
    type.Field("isSoundH", &SoundManager::isSoundH);
    type.Field("isMusicH", &SoundManager::isMusicH);
}

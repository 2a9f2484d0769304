/*
 * Swaps in the scene named by its data field on start.
 */
#include "game_world/start_scene_loader.h"
#include "platform/core/engine.h"

SF_DEFINE_COMPONENT(StartSceneLoader) { type.Field("scene", &StartSceneLoader::scene); }

void StartSceneLoader::OnStart() { sf::Engine::Current().LoadScene(scene); }

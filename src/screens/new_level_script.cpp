/*
 * Registers the MapCounter field of NewLevelScript with its component type.
 */
#include "screens/new_level_script.h"

SF_DEFINE_COMPONENT(NewLevelScript) {
    type.Field("MapCounter", &NewLevelScript::MapCounter);
}

/*
 * Registers the Levels field of NewLevelSelectParent with its component type.
 */
#include "screens/new_level_select_parent.h"

SF_DEFINE_COMPONENT(NewLevelSelectParent) {
    type.Field("Levels", &NewLevelSelectParent::Levels);
}

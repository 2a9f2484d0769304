/*
 * Registers the Counter field of NewParentScript with its component type.
 */
#include "screens/new_parent_script.h"

SF_DEFINE_COMPONENT(NewParentScript) {
    type.Field("Counter", &NewParentScript::Counter);
}

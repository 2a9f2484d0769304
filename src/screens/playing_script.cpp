#include "screens/playing_script.h"

SF_DEFINE_COMPONENT(PlayingScript) {
    type.Field("blackPanel", &PlayingScript::blackPanel);
}

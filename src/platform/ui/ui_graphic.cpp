/*
 * Registers the colour and pointer-hit flag of graphics as data fields.
 */
#include "platform/ui/ui_graphic.h"

#include "platform/data/fields.h"

namespace sf {

SF_DEFINE_COMPONENT(Graphic) {
    type.Field("color", &Graphic::color);
    type.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace sf

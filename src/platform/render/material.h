#pragma once
// A drawing material: a shader name and a colour. Every shader draws a solid colour
// here ("Sprites/Default", "Custom/Solid Color", ...); the name is kept for the data.
#include <string>
#include "platform/data/fields.h"
#include "platform/core/math.h"

namespace sf {

struct Material {
    std::string shader = "Sprites/Default";
    Color color = Color::White();

    static Material FromShader(std::string shaderName) {
        Material m;
        m.shader = std::move(shaderName);
        return m;
    }
    static void Fields(RecordFields<Material>& f) { f.Field("shader", &Material::shader).Field("color", &Material::color); }
};

}  // namespace sf

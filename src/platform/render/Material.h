#pragma once
// Surface settings of a renderer. Renderers share materials until game code
// asks for its own instance (MeshRenderer::material()).
#include <memory>
#include <string>

#include "platform/math/Math.h"

namespace curbside {

class Material {
public:
    explicit Material(std::string name = "material", Color color = Color::white())
        : name(std::move(name)), color(color) {}

    std::string name;
    Color color = Color::white();      ///< main colour; alpha below 1 draws it see-through
    Color emission = Color::black(0);  ///< added after lighting (lamps, tail lights)
    bool unlit = false;                ///< ignores the sun, shadows and fog (markers, signs)
    float specular = 0.15f;            ///< 0..1 strength of the sun's highlight

    std::shared_ptr<Material> clone() const {
        auto m = std::make_shared<Material>(*this);
        m->name = name + " (Instance)";
        return m;
    }
};

}  // namespace curbside

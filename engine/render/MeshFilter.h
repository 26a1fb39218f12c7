// The mesh a node draws: MeshRenderer on the same node draws it with its materials.
#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Mesh.h"

#include <memory>

namespace Engine {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> SharedMesh;
};

}  // namespace Engine

// Meshes stored as JSON data (content/data): flat arrays "positions" (x, y, z ...),
// optional "normals", "uvs", "colours" (r, g, b, a ...), "indices" and optional
// "subMeshes" ([start, count] pairs). Malformed data is rejected with a log line.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/render/Mesh.h"

namespace gh {

// Null (with one log line) when the data is not a valid mesh. Missing normals are
// computed from the triangles.
std::shared_ptr<Mesh> MeshFromJson(const nlohmann::json& data, std::string name);
nlohmann::json MeshToJson(const Mesh& mesh);

}  // namespace gh

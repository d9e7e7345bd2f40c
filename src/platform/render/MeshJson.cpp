/*
 * Converts meshes to and from JSON. Loading checks the data in steps, with positions read before
 * indices so that each index can be tested against the vertex count, and the first failure
 * discards the half-filled mesh. Only data that passes is committed, with normals computed first
 * if there are none. Saving writes the same keys, so its output fits the loader.
 */
#include "platform/render/MeshJson.h"

#include "platform/core/Log.h"

namespace gh {

namespace {

// Limits the groups in each vertex stream, checked before any memory is reserved for them.
constexpr std::size_t kMaxVertices = 1u << 20;

// A number stored as floating point, such as 3.0, is refused even when whole.
bool IsCount(const nlohmann::json& v) {
  return v.is_number_integer() && v.get<std::int64_t>() >= 0;
}

// Reads `key` as a flat array of numbers in groups of `width`; false on bad data.
template <typename Vec>
bool ReadGroups(const nlohmann::json& data, const char* key, int width, std::vector<Vec>& out,
                std::string& error) {
  // An absent key is fine and leaves `out` empty, while a key holding null is an error.
  if (!data.contains(key)) return true;
  const auto& a = data[key];
  if (!a.is_array() || a.size() % static_cast<std::size_t>(width) != 0 ||
      a.size() / width > kMaxVertices) {
    error =
        std::string("'") + key + "' is not an array of " + std::to_string(width) + "-number groups";
    return false;
  }
  out.resize(a.size() / width);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a[i].is_number()) {
      error = std::string("'") + key + "' holds a value that is not a number";
      return false;
    }
    // Element 5 of a stream with width 2 goes to group 2, component 1.
    out[i / width][static_cast<int>(i % width)] = a[i].get<float>();
  }
  return true;
}

}  // namespace

std::shared_ptr<Mesh> MeshFromJson(const nlohmann::json& data, std::string name) {
  auto mesh = std::make_shared<Mesh>(name);
  std::string error;
  auto fail = [&](const std::string& why) {
    Log::Error("mesh data '", name, "' rejected: ", why);
    return nullptr;
  };
  if (!data.is_object()) return fail("not an object");
  if (!data.contains("positions") || !data.contains("indices"))
    return fail("needs positions and indices");
  if (!ReadGroups(data, "positions", 3, mesh->positions, error) ||
      !ReadGroups(data, "normals", 3, mesh->normals, error) ||
      !ReadGroups(data, "uvs", 2, mesh->uvs, error) ||
      !ReadGroups(data, "colours", 4, mesh->colours, error))
    return fail(error);
  const auto& indices = data["indices"];
  if (!indices.is_array() || indices.size() % 3 != 0)
    return fail("'indices' is not a list of triangles");
  for (const auto& i : indices) {
    // The range test runs on 64 bits before the value is narrowed, so a huge number cannot wrap
    // into a valid index.
    if (!IsCount(i) || i.get<std::uint64_t>() >= mesh->positions.size())
      return fail("an index is not a vertex number");
    mesh->indices.push_back(i.get<std::uint32_t>());
  }
  if (data.contains("subMeshes")) {
    const auto& subs = data["subMeshes"];
    if (!subs.is_array()) return fail("'subMeshes' is not a list");
    for (const auto& s : subs) {
      if (!s.is_array() || s.size() != 2 || !IsCount(s[0]) || !IsCount(s[1]))
        return fail("a submesh is not [start, count]");
      const auto start = s[0].get<std::uint64_t>(), count = s[1].get<std::uint64_t>();
      // IsCount keeps both values within the signed 64-bit range, so their unsigned sum cannot
      // overflow.
      if (start + count > mesh->indices.size() || count % 3 != 0)
        return fail("a submesh is past the indices");
      mesh->subMeshes.push_back(
          {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(count)});
    }
  }
  // A stream must be complete or empty; a partial one is refused here instead of being padded with
  // defaults by Commit.
  if (mesh->normals.size() != mesh->positions.size() && !mesh->normals.empty())
    return fail("normals and positions differ in count");
  if (mesh->uvs.size() != mesh->positions.size() && !mesh->uvs.empty())
    return fail("uvs and positions differ in count");
  if (mesh->colours.size() != mesh->positions.size() && !mesh->colours.empty())
    return fail("colours and positions differ in count");
  if (mesh->normals.empty())
    mesh->RecalculateNormals();
  else
    mesh->Commit();
  return mesh;
}

// Empty streams are written as empty arrays, which the loader treats like absent ones. The mesh
// name is not stored, so the loader's caller supplies it.
nlohmann::json MeshToJson(const Mesh& mesh) {
  auto flat = [](const auto& v, int width) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : v)
      for (int k = 0; k < width; ++k) a.push_back(e[k]);
    return a;
  };
  nlohmann::json j;
  j["positions"] = flat(mesh.positions, 3);
  j["normals"] = flat(mesh.normals, 3);
  j["uvs"] = flat(mesh.uvs, 2);
  j["colours"] = flat(mesh.colours, 4);
  j["indices"] = mesh.indices;
  nlohmann::json subs = nlohmann::json::array();
  for (const SubMesh& s : mesh.subMeshes) subs.push_back({s.indexStart, s.indexCount});
  j["subMeshes"] = subs;
  return j;
}

}  // namespace gh

/*
 * Reads a car's JSON into a checked CarSpec, and turns such a spec into the settings of the
 * vehicle controller. The small readers leave a field's default when it is absent and throw when
 * it is wrong. FromJson catches whatever they throw, so a caller gets a complete spec or nothing.
 * ToVehicleSpec does no checks of its own and leans on the ranges enforced during reading.
 */
#include "content/vehicles/CarSpec.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"

namespace gh {

namespace {

using nlohmann::json;

// The message is just the field or section name; FromJson puts the source and "bad" in front of it
// when logging.
struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Unlike a single field, a section must be present, though an empty object will do. The result
// refers into j, so j must outlive it.
const json& Section(const json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_object()) throw BadField(std::string("section ") + name);
  return *it;
}

// A finite number within [lo, hi]; absent keeps `out`.
void Number(const json& j, const char* name, float& out, float lo, float hi) {
  const auto it = j.find(name);
  if (it == j.end()) return;
  if (!it->is_number()) throw BadField(name);
  // Checked as a double before narrowing, so a huge value such as 1e300 is refused and never
  // reaches the cast.
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) throw BadField(name);
  out = static_cast<float>(v);
}

// A number written as 5.0 is refused, since it is not stored as an integer. The value is read as
// 64 bits so that 4294967301 fails the range check instead of wrapping to 5.
void Integer(const json& j, const char* name, int& out, int lo, int hi) {
  const auto it = j.find(name);
  if (it == j.end()) return;
  if (!it->is_number_integer()) throw BadField(name);
  const auto v = it->get<std::int64_t>();
  if (v < lo || v > hi) throw BadField(name);
  out = static_cast<int>(v);
}

// Only true and false count; 0, 1 and quoted words are refused.
void Flag(const json& j, const char* name, bool& out) {
  const auto it = j.find(name);
  if (it == j.end()) return;
  if (!it->is_boolean()) throw BadField(name);
  out = it->get<bool>();
}

// An empty string is accepted, and for the paint textures it means no vinyl.
void String(const json& j, const char* name, std::string& out) {
  const auto it = j.find(name);
  if (it == j.end()) return;
  if (!it->is_string()) throw BadField(name);
  out = it->get<std::string>();
}

// The match is exact, including case, and an unknown word is an error and not a fallback to the
// default: for the drive "Rear" is accepted, "rear" is not.
template <typename E, std::size_t N>
void Choice(const json& j, const char* name, E& out, const std::pair<const char*, E> (&table)[N]) {
  const auto it = j.find(name);
  if (it == j.end()) return;
  if (!it->is_string()) throw BadField(name);
  for (const auto& [text, value] : table) {
    if (*it == text) {
      out = value;
      return;
    }
  }
  throw BadField(name);
}

constexpr std::pair<const char*, DriveWheels> kDrives[] = {
    {"Front", DriveWheels::Front}, {"Rear", DriveWheels::Rear}, {"All", DriveWheels::All}};
constexpr std::pair<const char*, OwnSpoilerStyle> kSpoilers[] = {
    {"roof", OwnSpoilerStyle::Roof},
    {"lip", OwnSpoilerStyle::Lip},
    {"fins", OwnSpoilerStyle::Fins},
    {"ducktail", OwnSpoilerStyle::Ducktail},
    {"wing", OwnSpoilerStyle::Wing}};

void ReadBody(const json& j, CarBodySpec& b) {
  Number(j, "length", b.length, 2.5f, 7.f);
  Number(j, "width", b.width, 1.2f, 2.6f);
  Number(j, "height", b.height, 0.9f, 2.5f);
  Number(j, "wheelbase", b.wheelbase, 1.5f, 4.5f);
  Number(j, "wheelRadius", b.wheelRadius, 0.2f, 0.6f);
  Number(j, "clearance", b.clearance, 0.05f, 0.5f);
  // Checked after all fields are read, so defaults take part too. A wheelbase of 2.0 with a radius
  // of 0.33 needs a length of 2.66, so a car of 2.5 is refused.
  if (b.wheelbase + 2.f * b.wheelRadius > b.length) throw BadField("wheelbase");
  // The wheel must leave 0.2 of height above it: a radius of 0.45 needs 1.1, too much for a car
  // 1.0 high.
  if (2.f * b.wheelRadius + 0.2f > b.height) throw BadField("wheelRadius");
}

void ReadFeatures(const json& j, CarFeatures& f) {
  Choice(j, "ownSpoiler", f.ownSpoiler, kSpoilers);
  Flag(j, "activeSpoiler", f.activeSpoiler);
  Flag(j, "hoodScoop", f.hoodScoop);
  Flag(j, "roofRails", f.roofRails);
  Flag(j, "chrome", f.chrome);
  Flag(j, "roundLights", f.roundLights);
  Flag(j, "twinExhaust", f.twinExhaust);
  Flag(j, "spareWheel", f.spareWheel);
}

void ReadPaint(const json& j, CarPaintSpec& p) {
  Integer(j, "body", p.body, 0, 12);
  Integer(j, "roof", p.roof, 0, 12);
  String(j, "texture1", p.texture1);
  String(j, "texture2", p.texture2);
}

void ReadHandling(const json& j, CarHandlingSpec& h) {
  Number(j, "mass", h.mass, 300.f, 5000.f);
  Choice(j, "drive", h.drive, kDrives);
  Integer(j, "gears", h.gears, 1, 10);
  Number(j, "maxEngineTorque", h.maxEngineTorque, 10.f, 3000.f);
  Number(j, "minEngineRpm", h.minEngineRpm, 300.f, 3000.f);
  Number(j, "maxEngineRpm", h.maxEngineRpm, 2000.f, 20000.f);
  Number(j, "maxSpeed", h.maxSpeed, 30.f, 600.f);
  Number(j, "brakeTorque", h.brakeTorque, 100.f, 20000.f);
  Number(j, "grip", h.grip, 0.2f, 3.f);
  Number(j, "steeringHelper", h.steeringHelper, 0.f, 1.f);
  Number(j, "frontTrack", h.frontTrack, 0.3f, 1.3f);
  Number(j, "rearTrack", h.rearTrack, 0.3f, 1.3f);
  // The two ranges overlap, so 2500 and 2000 would each pass alone; together they are refused
  // here.
  if (h.minEngineRpm >= h.maxEngineRpm) throw BadField("maxEngineRpm");
  const auto curve = j.find("torqueCurve");
  // Without a curve the reading ends here, so a new field must be read above this point.
  if (curve == j.end()) return;
  if (!curve->is_array() || curve->size() < 2) throw BadField("torqueCurve");
  // The file's curve replaces the default as a whole. If a later point is bad the list is left
  // half filled, which does no harm because FromJson drops the spec.
  h.torqueCurve.clear();
  for (const json& point : *curve) {
    if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number())
      throw BadField("torqueCurve");
    const glm::vec2 p(point[0].get<float>(), point[1].get<float>());
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.y < 0.f || p.y > 1.5f)
      throw BadField("torqueCurve");
    // Engine speeds must rise strictly, so a repeated or falling one is refused.
    if (!h.torqueCurve.empty() && p.x <= h.torqueCurve.back().x) throw BadField("torqueCurve");
    h.torqueCurve.push_back(p);
  }
}

// Gear ratios spread evenly (in ratio steps) from a short first gear to a long top gear.
std::vector<float> GearRatios(int gears, VehicleCategory category) {
  // A single gear drives directly, and the early return keeps gears - 1 from being zero in the
  // division below.
  if (gears <= 1) return {1.f};
  const float first = category == VehicleCategory::Classic ? 2.6f : 3.4f;
  const float top = category == VehicleCategory::SuperSport ? 0.72f : 0.8f;
  std::vector<float> ratios;
  for (int i = 0; i < gears; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(gears - 1);
    // Each gear is the one before times the same factor. Five gears of a Sport car, from 3.4 to
    // 0.8, come out at about 3.4, 2.37, 1.65, 1.15 and 0.8.
    ratios.push_back(first * std::pow(top / first, t));
  }
  return ratios;
}

}  // namespace

VehicleSpec CarSpec::ToVehicleSpec() const {
  VehicleSpec v;
  const CarHandlingSpec& h = handling;
  v.maxEngineTorque = h.maxEngineTorque;
  v.minEngineRpm = h.minEngineRpm;
  v.maxEngineRpm = h.maxEngineRpm;
  // With no points the VehicleSpec keeps its own curve.
  if (!h.torqueCurve.empty()) {
    std::vector<glm::vec2> points;
    // Engine speed becomes a fraction of the maximum, so 3500 of 7000 is stored as 0.5. The
    // maximum can't be zero in a spec read by FromJson.
    for (const glm::vec2 p : h.torqueCurve) points.push_back({p.x / h.maxEngineRpm, p.y});
    v.torqueCurve = TorqueCurve(std::move(points));
  }
  v.gearRatios = GearRatios(h.gears, category);
  v.drive = h.drive == DriveWheels::Front  ? DriveType::FrontWheel
            : h.drive == DriveWheels::Rear ? DriveType::RearWheel
                                           : DriveType::AllWheel;
  v.maxSpeed = h.maxSpeed;
  v.brakeTorque = h.brakeTorque;
  v.handbrakeTorque = h.brakeTorque * 2.f;
  // One setting of the car feeds both helpers.
  v.steerHelperLinearStrength = h.steeringHelper;
  v.steerHelperAngularStrength = h.steeringHelper;
  switch (category) {
    case VehicleCategory::Suv:
      v.maxSteerAngle = 36.f;
      v.dragCoefficient = 0.5f;
      v.downforce = 0.6f;
      break;
    case VehicleCategory::Classic:
      v.maxSteerAngle = 40.f;
      v.dragCoefficient = 0.45f;
      v.downforce = 0.5f;
      break;
    case VehicleCategory::Sport:
      v.maxSteerAngle = 35.f;
      v.dragCoefficient = 0.32f;
      v.downforce = 1.8f;
      break;
    case VehicleCategory::SuperSport:
      v.maxSteerAngle = 34.f;
      v.dragCoefficient = 0.28f;
      v.downforce = 3.f;
      break;
    // A category not listed keeps the steering, drag and downforce that VehicleSpec starts with.
    default:
      break;
  }
  return v;
}

// The first bad field ends the reading, so the log names one problem at a time, even if the file
// has more.
std::optional<CarSpec> CarSpec::FromJson(const json& j, const std::string& source) {
  try {
    if (!j.is_object()) throw BadField("the file is not an object");
    int version = 0;
    // A missing version counts as 0 and goes through the same comparison.
    Integer(j, "version", version, 0, 1000);
    if (version != kVersion) throw BadField("version");
    CarSpec spec;
    const auto category = j.find("category");
    if (category == j.end() || !category->is_string()) throw BadField("category");
    const auto parsed = ParseCategory(category->get<std::string>());
    // All and Another may parse as categories, but a single car can't belong to them.
    if (!parsed || *parsed == VehicleCategory::All || *parsed == VehicleCategory::Another)
      throw BadField("category");
    spec.category = *parsed;
    ReadBody(Section(j, "body"), spec.body);
    ReadFeatures(Section(j, "features"), spec.features);
    ReadPaint(Section(j, "paint"), spec.paint);
    ReadHandling(Section(j, "handling"), spec.handling);
    return spec;
  } catch (const std::exception& e) {
    Log::Error("car data ", source, ": bad ", e.what());
    return std::nullopt;
  }
}

}  // namespace gh

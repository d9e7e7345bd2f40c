/*
 * Copies a car's tunable values into a plain record, applies such a record to a car, and converts
 * it to and from JSON text. From and ApplyTo work on a live controller, Encode and Decode only on
 * the record, so text can be checked in full before a car is touched. Decode is strict: a missing
 * or mistyped field rejects the whole record, so a field added to Encode and Decode makes older
 * text unreadable.
 */
#include "platform/vehicle/VehicleStats.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/vehicle/VehicleController.h"

namespace gh {

namespace {

using nlohmann::json;

json ColorJson(const glm::vec4& c) {
  return json::array({c.r, c.g, c.b, c.a});
}

// Builds the colour in a local and copies it out at the end, so a failure on the third component
// leaves the caller's colour as it was. Components are not limited to 0..1.
bool ReadColor(const json& value, glm::vec4& out) {
  if (!value.is_array() || value.size() != 4) return false;
  glm::vec4 c;
  for (int i = 0; i < 4; ++i) {
    if (!value[static_cast<std::size_t>(i)].is_number()) return false;
    c[i] = value[static_cast<std::size_t>(i)].get<float>();
    if (!std::isfinite(c[i])) return false;
  }
  out = c;
  return true;
}

// Leaves out untouched on failure; a number in quotes counts as the wrong type and is not
// converted.
bool ReadNumber(const json& doc, const char* key, float& out) {
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_number()) return false;
  const float v = it->get<float>();
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ReadBool(const json& doc, const char* key, bool& out) {
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

VehicleStats VehicleStats::From(const VehicleController& c) {
  VehicleStats s;
  s.maxEngineTorque = c.MaxEngineTorque();
  s.maxSpeed = c.MaxSpeed();
  s.brakeTorque = c.BrakeTorque();
  s.steeringHelper = c.SteeringHelper();
  s.steerHelperLinearStrength = c.SteerHelperLinearStrength();
  s.steerHelperAngularStrength = c.SteerHelperAngularStrength();
  s.counterSteering = c.CounterSteering();
  s.tractionHelper = c.TractionHelper();
  s.useNOS = c.UseNOS();
  s.useTurbo = c.UseTurbo();
  s.headlightColor = c.HeadlightsColor();
  // One colour per ground type, in the controller's order; the position in the list is the only
  // link between the two.
  for (const GroundType& g : c.Spec().groundTypes) s.smokeColors.push_back(g.smokeColor);
  s.smokeEnabled = c.SmokeEnabled();
  return s;
}

void VehicleStats::ApplyTo(VehicleController& c) const {
  c.SetMaxEngineTorque(maxEngineTorque);
  c.SetMaxSpeed(maxSpeed);
  c.SetBrakeTorque(brakeTorque);
  c.SetSteeringHelper(steeringHelper);
  c.SetSteeringHelperStrengths(steerHelperLinearStrength, steerHelperAngularStrength);
  c.SetCounterSteering(counterSteering);
  c.SetTractionHelper(tractionHelper);
  c.SetUseNOS(useNOS);
  c.SetUseTurbo(useTurbo);
  c.SetHeadlightsColor(headlightColor);
  // Stops at the shorter list, since the record may come from a car with other grounds: three
  // colours on four grounds set 0 to 2 and leave 3 alone, and a fifth colour is ignored.
  for (std::size_t i = 0; i < smokeColors.size() && i < c.Spec().groundTypes.size(); ++i)
    c.SetSmokeColor(static_cast<int>(i), smokeColors[i]);
  c.SetSmokeEnabled(smokeEnabled);
}

std::string VehicleStats::Encode() const {
  json smoke = json::array();
  for (const glm::vec4& c : smokeColors) smoke.push_back(ColorJson(c));
  const json doc = {{"version", kVersion},
                    {"maxEngineTorque", maxEngineTorque},
                    {"maxSpeed", maxSpeed},
                    {"brakeTorque", brakeTorque},
                    {"steeringHelper", steeringHelper},
                    {"steerHelperLinearStrength", steerHelperLinearStrength},
                    {"steerHelperAngularStrength", steerHelperAngularStrength},
                    {"counterSteering", counterSteering},
                    {"tractionHelper", tractionHelper},
                    {"useNOS", useNOS},
                    {"useTurbo", useTurbo},
                    {"headlightColor", ColorJson(headlightColor)},
                    {"smokeColors", smoke},
                    {"smokeEnabled", smokeEnabled}};
  return doc.dump();
}

std::optional<VehicleStats> VehicleStats::Decode(std::string_view text, std::string_view source) {
  // With exceptions turned off, malformed text gives a discarded value, tested below, instead of a
  // throw.
  const json doc = json::parse(text, nullptr, false);
  // Logs the reason under the caller's source name, or "record" if none is given, and returns the
  // empty result, so each check can fail in one statement.
  const auto reject = [&](const char* why) -> std::optional<VehicleStats> {
    Log::Error("VehicleStats: rejected ", source.empty() ? "record" : source, ": ", why);
    return std::nullopt;
  };
  if (doc.is_discarded() || !doc.is_object()) return reject("not a JSON object");
  const auto version = doc.find("version");
  // The integer test comes before the conversion, and there is no migration: any other version is
  // refused.
  if (version == doc.end() || !version->is_number_integer() || version->get<int>() != kVersion)
    return reject("unknown version");
  VehicleStats s;
  // The chain stops at the first bad field and leaves the rest at their defaults; that half-filled
  // record is dropped by the check below.
  const bool numbers = ReadNumber(doc, "maxEngineTorque", s.maxEngineTorque) &&
                       ReadNumber(doc, "maxSpeed", s.maxSpeed) &&
                       ReadNumber(doc, "brakeTorque", s.brakeTorque) &&
                       ReadNumber(doc, "steerHelperLinearStrength", s.steerHelperLinearStrength) &&
                       ReadNumber(doc, "steerHelperAngularStrength", s.steerHelperAngularStrength);
  const bool flags = ReadBool(doc, "steeringHelper", s.steeringHelper) &&
                     ReadBool(doc, "counterSteering", s.counterSteering) &&
                     ReadBool(doc, "tractionHelper", s.tractionHelper) &&
                     ReadBool(doc, "useNOS", s.useNOS) && ReadBool(doc, "useTurbo", s.useTurbo) &&
                     ReadBool(doc, "smokeEnabled", s.smokeEnabled);
  if (!numbers || !flags) return reject("a value is missing or of the wrong type");
  // A missing key yields a null value here, which ReadColor refuses like any other non-array.
  if (!ReadColor(doc.value("headlightColor", json()), s.headlightColor))
    return reject("bad headlight colour");
  const auto smoke = doc.find("smokeColors");
  if (smoke == doc.end() || !smoke->is_array()) return reject("bad smoke colours");
  // The count is free, even zero, because ApplyTo copes with a list of another length; a single
  // bad colour still rejects the record.
  for (const json& c : *smoke) {
    glm::vec4 color;
    if (!ReadColor(c, color)) return reject("bad smoke colour");
    s.smokeColors.push_back(color);
  }
  return s;
}

}  // namespace gh

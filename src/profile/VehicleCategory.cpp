/*
 * Maps the two catalogue enums to text and back through one constant table per enum. The public
 * functions differ only in the table they hand to the shared lookups, so both directions read the
 * same rows and cannot disagree. An enumerator added to the header also needs a row here, or it
 * has no name and cannot be parsed.
 */
#include "profile/VehicleCategory.h"

#include <array>
#include <utility>

namespace gh {

namespace {

constexpr std::array<std::pair<VehicleCategory, std::string_view>, 9> kCategories{{
    {VehicleCategory::Hatchback, "Hatchback"},
    {VehicleCategory::Sedan, "Sedan"},
    {VehicleCategory::Luxury, "Luxury"},
    {VehicleCategory::Classic, "Classic"},
    {VehicleCategory::Suv, "Suv"},
    {VehicleCategory::Sport, "Sport"},
    {VehicleCategory::SuperSport, "SuperSport"},
    {VehicleCategory::All, "All"},
    {VehicleCategory::Another, "Another"},
}};

constexpr std::array<std::pair<VehicleKmPrice, std::string_view>, 5> kKmPrices{{
    {VehicleKmPrice::All, "All"},
    {VehicleKmPrice::Classic, "Classic"},
    {VehicleKmPrice::Mountain, "Mountain"},
    {VehicleKmPrice::NyCity, "NyCity"},
    {VehicleKmPrice::Multiplayer, "Multiplayer"},
}};

// Linear scan. A value without a row, such as a number cast from bad data, gives an empty view.
template <typename Table, typename E>
std::string_view NameIn(const Table& table, E value) {
  for (const auto& [v, name] : table)
    if (v == value) return name;
  return {};
}

// The match is exact and case-sensitive: "Suv" parses, "SUV" gives nullopt.
template <typename Table>
auto ParseIn(const Table& table, std::string_view name)
    -> std::optional<typename Table::value_type::first_type> {
  for (const auto& [v, n] : table)
    if (n == name) return v;
  return std::nullopt;
}

}  // namespace

std::string_view CategoryName(VehicleCategory category) {
  return NameIn(kCategories, category);
}
std::optional<VehicleCategory> ParseCategory(std::string_view name) {
  return ParseIn(kCategories, name);
}
std::string_view KmPriceName(VehicleKmPrice record) {
  return NameIn(kKmPrices, record);
}
std::optional<VehicleKmPrice> ParseKmPrice(std::string_view name) {
  return ParseIn(kKmPrices, name);
}

}  // namespace gh

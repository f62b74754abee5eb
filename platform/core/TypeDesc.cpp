/*
 * Answers lookups by name or value in the descriptions and keeps the registry through which they
 * are found. Lookups are linear scans that return pointers into the description itself, or null
 * when nothing matches. The registry holds only addresses, in order of registration; its listings
 * are sorted copies.
 */
#include "platform/core/TypeDesc.h"

#include <algorithm>

#include <fmt/format.h>

namespace tl {

bool FieldLimits::admits(double number) const {
  // The comparisons are negated so that NaN, which compares false with everything, is refused
  // wherever a bound is set. With min 0 excluded, 0 fails and 0.1 passes.
  if (min && (minExcluded ? !(number > *min) : !(number >= *min))) return false;
  if (max && !(number <= *max)) return false;
  return true;
}

std::string FieldLimits::text() const {
  // A list's count takes precedence over number bounds, which are then left out of the text.
  if (minCount > 0) return fmt::format("at least {} element{}", minCount, minCount == 1 ? "" : "s");
  if (min && max) return fmt::format("from {} to {}", *min, *max);
  if (min) return fmt::format("{} {}", minExcluded ? "above" : "at least", *min);
  if (max) return fmt::format("at most {}", *max);
  return "";
}

const EnumDesc::Item* EnumDesc::find(std::string_view itemName) const {
  for (auto& i : items)
    if (i.name == itemName) return &i;
  // Searched after the items, so a proper name wins over an equal alias.
  for (auto& i : aliases)
    if (i.name == itemName) return &i;
  return nullptr;
}

// Aliases are left out, so a value is reported under its proper name; if two items share a value,
// the first is returned.
const EnumDesc::Item* EnumDesc::find(std::int64_t value) const {
  for (auto& i : items)
    if (i.value == value) return &i;
  return nullptr;
}

const FieldDesc* RecordDesc::field(std::string_view fieldName) const {
  for (auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const FieldDesc* TypeDesc::field(std::string_view fieldName) const {
  for (auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

std::vector<const OperationDesc*> TypeDesc::operationsNamed(std::string_view opName) const {
  std::vector<const OperationDesc*> out;
  for (auto& o : operations)
    if (o.name == opName) out.push_back(&o);
  return out;
}

const InvokableDesc* TypeDesc::invokable(std::string_view methodName) const {
  for (auto& i : invokables)
    if (i.name == methodName) return &i;
  return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::add(const TypeDesc& type) {
  // The first description of a name stays and later ones are ignored. Only the address is stored,
  // so the description must outlive the registry's use.
  if (!find(type.name)) types_.push_back(&type);
}
void TypeRegistry::add(const EnumDesc& e) {
  if (!findEnum(e.name)) enums_.push_back(&e);
}
void TypeRegistry::add(const RecordDesc& r) {
  if (!findRecord(r.name)) records_.push_back(&r);
}

namespace {
template <class T>
const T* findByName(const std::vector<const T*>& all, std::string_view name) {
  for (auto* t : all)
    if (t->name == name) return t;
  return nullptr;
}
template <class T>
std::vector<const T*> sortedByName(std::vector<const T*> all) {
  // Sorts the by-value copy, leaving the registry's own order alone.
  std::sort(all.begin(), all.end(), [](const T* a, const T* b) { return a->name < b->name; });
  return all;
}
}  // namespace

const TypeDesc* TypeRegistry::find(std::string_view name) const {
  return findByName(types_, name);
}
const EnumDesc* TypeRegistry::findEnum(std::string_view name) const {
  return findByName(enums_, name);
}
const RecordDesc* TypeRegistry::findRecord(std::string_view name) const {
  return findByName(records_, name);
}
std::vector<const TypeDesc*> TypeRegistry::types() const {
  return sortedByName(types_);
}
std::vector<const EnumDesc*> TypeRegistry::enums() const {
  return sortedByName(enums_);
}
std::vector<const RecordDesc*> TypeRegistry::records() const {
  return sortedByName(records_);
}

}  // namespace tl

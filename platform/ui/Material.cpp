/*
 * Holds the fixed set of shaders and the materials that point to them. Materials keep a plain
 * pointer to a shader, and the store holds each material through its own allocation, so references
 * it gave out survive growth of its list.
 */
#include "platform/ui/Material.h"

#include <algorithm>
#include <array>

namespace tl {

namespace {
// Built on first use and then kept, which keeps the shader addresses stable for the materials.
const std::array<Shader, 3>& builtInShaders() {
  static const std::array<Shader, 3> shaders{Shader("Standard"), Shader("Lit/Simple"),
                                             Shader("Unlit/Color")};
  return shaders;
}
}  // namespace

const Shader* Shader::find(std::string_view name) {
  for (const Shader& s : builtInShaders())
    if (s.name() == name) return &s;
  return nullptr;
}

const Shader& Shader::standard() {
  // Relies on "Standard" being first in the array.
  return builtInShaders()[0];
}

std::span<const Shader> Shader::builtIn() {
  return builtInShaders();
}

Material::Material(std::string name, const Shader* shader)
    : name_(std::move(name)), shader_(shader ? shader : &Shader::standard()) {}

void Material::SetFloat(std::string_view property, float value) {
  for (auto& [name, v] : floats_)
    if (name == property) {
      v = value;
      return;
    }
  // A new property goes to the end, while setting a known one again keeps its place.
  floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  for (const auto& [name, v] : floats_)
    if (name == property) return v;
  return 0;
}

// Tells a property set to 0 from one never set, which GetFloat cannot.
bool Material::HasFloat(std::string_view property) const {
  return std::any_of(floats_.begin(), floats_.end(),
                     [&](const auto& entry) { return entry.first == property; });
}

Material& MaterialStore::create(std::string name, const Shader* shader) {
  materials_.push_back(std::make_unique<Material>(std::move(name), shader));
  return *materials_.back();
}

Material& MaterialStore::copy(const Material& original) {
  auto made = std::make_unique<Material>(original);
  // Copying a copy adds the suffix again: "Steel (Instance)" becomes "Steel (Instance)
  // (Instance)".
  made->setName(original.name() + " (Instance)");
  materials_.push_back(std::move(made));
  return *materials_.back();
}

Material* MaterialStore::find(std::string_view name) const {
  for (const auto& m : materials_)
    if (m->name() == name) return m.get();
  return nullptr;
}

}  // namespace tl

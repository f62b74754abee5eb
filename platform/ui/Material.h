#pragma once
// Materials: assets that say how a renderer's surface looks (a shader, a main colour and
// named float properties). The world's MaterialStore owns every material of a run, so a
// Ref<Material> stays valid for the whole run and a renderer's own copy lives there too.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/ValueTraits.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"

namespace tl {

// A shader of the renderer facility. Only the built-in ones exist: "Standard",
// "Lit/Simple" and "Unlit/Color".
class Shader {
 public:
  explicit Shader(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // The built-in shader of that name, or nullptr.
  static const Shader* find(std::string_view name);
  static const Shader& standard();
  static std::span<const Shader> builtIn();

 private:
  std::string name_;
};

class Material : public Object {
 public:
  // Without a shader a material uses "Standard".
  explicit Material(std::string name = "", const Shader* shader = nullptr);
  // A copy has the same shader, colour and properties, and is a new object of its own.
  Material(const Material& other) = default;
  Material& operator=(const Material&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  const Shader& shader() const { return *shader_; }
  void setShader(const Shader& shader) { shader_ = &shader; }

  // The main colour; white unless set.
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }

  // Float properties by name; reading one that was never set gives 0.
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  bool HasFloat(std::string_view property) const;
  // In the order they were first set.
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

 private:
  std::string name_;
  const Shader* shader_;
  Color color_ = Color::white();
  std::vector<std::pair<std::string, float>> floats_;
};

// Owns the run's materials, in creation order. Created with the world on first use:
// world.system<MaterialStore>().
class MaterialStore : public EngineSystem {
 public:
  explicit MaterialStore(World&) {}

  Material& create(std::string name, const Shader* shader = nullptr);
  // A copy of a material, named "<name> (Instance)".
  Material& copy(const Material& original);
  // The first material of that name, or nullptr.
  Material* find(std::string_view name) const;
  std::size_t size() const { return materials_.size(); }
  Material& at(std::size_t index) const { return *materials_[index]; }

 private:
  std::vector<std::unique_ptr<Material>> materials_;
};

// A material field holds the material's handle; level data names materials of the project
// and the loader turns the name into the handle.
template <>
struct ValueTraits<Ref<Material>> {
  static const KindDesc* kind() {
    static const KindDesc desc = [] {
      KindDesc d{Kind::MaterialRef};
      d.accepts = [](const Object* o) { return dynamic_cast<const Material*>(o) != nullptr; };
      return d;
    }();
    return &desc;
  }
  static Value get(const Ref<Material>& v) { return RefValue{v.handle()}; }
  static std::string set(Ref<Material>& v, const Value& in) {
    Handle h;
    std::string err = detail::setHandle(h, in);
    if (!err.empty()) return err;
    const Object* target = Object::resolve(h);
    if (target && !dynamic_cast<const Material*>(target)) return "expected a material";
    v = Ref<Material>::fromHandle(h);
    return "";
  }
};

}  // namespace tl

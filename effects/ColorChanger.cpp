/*
 * Tints a renderer by writing to the material it shares. Awake installs the object's own material
 * first and applies the start colour second, so that the tint lands on the new material and not on
 * the one it replaces.
 */
#include "effects/ColorChanger.h"

#include "platform/core/Describe.h"
#include "platform/core/World.h"

TL_DESCRIBE(ColorChanger) {
  d.summary("tints a renderer, optionally through a lit material of its own");
  d.field("_renderer", &ColorChanger::_renderer).describe("the renderer that is tinted");
  d.field("_colorOnStart", &ColorChanger::_colorOnStart).describe("apply _startColor on creation");
  d.field("_startColor", &ColorChanger::_startColor).describe("colour applied on creation");
  d.field("_createMaterial", &ColorChanger::_createMaterial)
      .describe("give the renderer a material of its own on creation");
  d.operation("SetColor", &ColorChanger::SetColor);
  d.operation("SetMaterial", &ColorChanger::SetMaterial);
}

void ColorChanger::Awake() {
  if (_createMaterial) CreateOwnMaterial();
  if (_colorOnStart) SetColor(_startColor);
}

void ColorChanger::CreateOwnMaterial() {
  tl::Renderer* renderer = _renderer.get();
  // Returning before the create call avoids making a material that nothing would use.
  if (!renderer) return;
  const tl::Shader* shader = tl::Shader::find("Lit/Simple");
  tl::Material& own =
      world().system<tl::MaterialStore>().create(gameObject().name() + " (ColorChanger)", shader);
  renderer->setMaterial(own);
  own.SetFloat("SpecSource", 0);
  own.SetFloat("GlossinessSource", 0);
}

void ColorChanger::SetColor(tl::Color color) {
  // All four channels count: (1, 0, 0, 0) is still applied despite its zero alpha.
  if (color == tl::Color{0, 0, 0, 0}) return;
  tl::Renderer* renderer = _renderer.get();
  if (!renderer) return;
  if (tl::Material* shared = renderer->sharedMaterial()) shared->setColor(color);
}

void ColorChanger::SetMaterial(tl::Ref<tl::Material> material) {
  tl::Renderer* renderer = _renderer.get();
  tl::Material* given = material.get();
  // An earlier tint stays behind on the previous material; the given one keeps its own colour
  // until SetColor is called again.
  if (renderer && given) renderer->setMaterial(*given);
}

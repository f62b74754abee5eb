#pragma once
// ColorChanger: tints a renderer. On creation it can give the renderer a material of its
// own (lit shader "Lit/Simple", specular and glossiness sources 0) so that figures made
// from one template can be tinted apart, and can apply a start colour. SetColor tints the
// renderer's shared material: whoever shares that material changes with it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/Material.h"
#include "platform/ui/Renderer.h"

class ColorChanger : public tl::Component {
  TL_COMPONENT(ColorChanger)
 public:
  // Tints the material, unless the colour is (0, 0, 0, 0), which stands for "no colour".
  void SetColor(tl::Color color);
  // Gives the renderer this material, unless there is none.
  void SetMaterial(tl::Ref<tl::Material> material);

  void Awake() override;

 private:
  void CreateOwnMaterial();

  tl::Ref<tl::Renderer> _renderer;
  bool _colorOnStart = false;
  tl::Color _startColor{0, 0, 0, 0};
  bool _createMaterial = true;
};

#pragma once
// Text: a text label, in the world or on the screen.
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace tl {

class Text : public Component {
  TL_COMPONENT(Text)
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }

 private:
  void setTextOperation(const std::string& text) { setText(text); }

  std::string text_;
  Color color_ = Color::white();
};

}  // namespace tl

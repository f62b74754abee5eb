/*
 * Describes a label's text and colour, with SetText bound through a private wrapper that takes a
 * const reference.
 */
#include "platform/ui/Text.h"

#include "platform/core/Describe.h"

namespace tl {

TL_DESCRIBE(Text) {
  d.summary("a world or screen text label");
  d.engine();
  d.field("text", &Text::text_).describe("the text shown");
  d.field("color", &Text::color_).describe("colour of the text");
  d.operation("SetText", &Text::setTextOperation);
  d.operation("SetColor", &Text::setColor);
}

}  // namespace tl

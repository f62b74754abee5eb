/*
 * Checks an RGBA buffer against its stated size and writes it through libpng, turning each failure
 * it detects into a short message.
 */
#include "platform/render/Png.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <png.h>

namespace tl::render {

std::string writePng(const std::filesystem::path& path, int width, int height,
                     std::span<const std::uint8_t> rgba) {
  // Checked before the file is opened, since "wb" empties an existing one. A 540 by 960 picture
  // needs 2,073,600 bytes.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return "the picture has no pixels or the wrong number of them";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) return "cannot write the file";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // `info` is null when either create call failed, so one test covers both; libpng accepts a null
  // `png` in the destroy call.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  // libpng takes one pointer per row. At width 540 they lie 2160 bytes apart, pointing into the
  // caller's pixels without a copy.
  std::vector<png_const_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] =
        rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
  // libpng reports failures by longjmp; nothing with a destructor is created past here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "the PNG could not be written";
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // stdio buffers the output, so a full disk may show up only here; the result of the later fclose
  // is not looked at.
  if (std::fflush(file.get()) != 0) return "cannot write the file";
  return "";
}

}  // namespace tl::render

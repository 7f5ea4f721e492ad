#include "pdf/pdf_document.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "platform/document_environment.h"
#include "platform/shared_library.h"

namespace pdf {

namespace {

// cairo is loaded at the first page drawn or measured, not linked: with
// fontconfig, FreeType, pixman and the X libraries below it, it would cost
// every run of a command that can write a PDF at its start, PDF or not.
// Its functions, each typed by cairo's headers.
constexpr const char* kCairoLibrary = "libcairo.so.2";
// clang-format off
#define ZIZUVIVE_CAIRO_FUNCTIONS(F)        \
  F(cairo_create)                          \
  F(cairo_destroy)                         \
  F(cairo_fill_preserve)                   \
  F(cairo_ft_scaled_font_lock_face)        \
  F(cairo_ft_scaled_font_unlock_face)      \
  F(cairo_get_scaled_font)                 \
  F(cairo_image_surface_create)            \
  F(cairo_image_surface_get_data)          \
  F(cairo_image_surface_get_stride)        \
  F(cairo_line_to)                         \
  F(cairo_move_to)                         \
  F(cairo_paint)                           \
  F(cairo_pdf_surface_create_for_stream)   \
  F(cairo_pdf_surface_restrict_to_version) \
  F(cairo_pdf_surface_set_metadata)        \
  F(cairo_pdf_surface_set_size)            \
  F(cairo_rectangle)                       \
  F(cairo_scale)                           \
  F(cairo_scaled_font_get_type)            \
  F(cairo_scaled_font_status)              \
  F(cairo_select_font_face)                \
  F(cairo_set_dash)                        \
  F(cairo_set_font_size)                   \
  F(cairo_set_line_width)                  \
  F(cairo_set_source_rgb)                  \
  F(cairo_show_page)                       \
  F(cairo_show_text)                       \
  F(cairo_status)                          \
  F(cairo_status_to_string)                \
  F(cairo_stroke)                          \
  F(cairo_surface_destroy)                 \
  F(cairo_surface_finish)                  \
  F(cairo_surface_flush)                   \
  F(cairo_surface_set_device_offset)       \
  F(cairo_surface_status)                  \
  F(cairo_text_extents)
// clang-format on

struct Cairo {
#define ZIZUVIVE_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
  ZIZUVIVE_CAIRO_FUNCTIONS(ZIZUVIVE_CAIRO_MEMBER)
#undef ZIZUVIVE_CAIRO_MEMBER
};

// cairo's functions, loaded at the first call; null, with `status` saying
// why, when the library cannot be loaded (then at every call).
const Cairo* load_cairo(platform::Status* status) {
  static constexpr const char* kNames[] = {
#define ZIZUVIVE_CAIRO_NAME(name) #name,
      ZIZUVIVE_CAIRO_FUNCTIONS(ZIZUVIVE_CAIRO_NAME)
#undef ZIZUVIVE_CAIRO_NAME
  };
  return platform::loaded_functions<Cairo>(
      kCairoLibrary, kNames,
      [](void* const* addresses) {
        Cairo functions;
#define ZIZUVIVE_CAIRO_BIND(name) \
  functions.name = reinterpret_cast<decltype(&::name)>(*addresses++);
        ZIZUVIVE_CAIRO_FUNCTIONS(ZIZUVIVE_CAIRO_BIND)
#undef ZIZUVIVE_CAIRO_BIND
        return functions;
      },
      status);
}
#undef ZIZUVIVE_CAIRO_FUNCTIONS

// Bold shares the sans family; its weight is chosen in select.
const char* family(Font font) {
  return font == Font::kMono ? "DejaVu Sans Mono" : "DejaVu Sans";
}

void select(const Cairo& c, cairo_t* cr, Font font, double size) {
  c.cairo_select_font_face(
      cr, family(font), CAIRO_FONT_SLANT_NORMAL,
      font == Font::kSansBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  c.cairo_set_font_size(cr, size);
}

double measured(const Cairo& c, cairo_t* cr, Font font, double size, const std::string& utf8) {
  select(c, cr, font, size);
  cairo_text_extents_t e;
  c.cairo_text_extents(cr, utf8.c_str(), &e);
  return e.x_advance;
}

// The font's name as the user knows it.
std::string font_name(Font font) {
  return std::string(family(font)) + (font == Font::kSansBold ? " Bold" : "");
}

// Whether the font `select` sets is the one asked for, read from its file:
// the system may have matched another family in its place, or the font's
// file may not have opened (cairo then falls back to a font of its own
// that lacks most letters). "" when it is, otherwise why not.
std::string font_problem(const Cairo& c, cairo_t* cr, Font font) {
  select(c, cr, font, 10);
  cairo_scaled_font_t* scaled = c.cairo_get_scaled_font(cr);
  if (c.cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return "its file cannot be read";
  if (c.cairo_scaled_font_get_type(scaled) != CAIRO_FONT_TYPE_FT) return "not found";
  FT_Face face = c.cairo_ft_scaled_font_lock_face(scaled);
  if (face == nullptr) return "its file cannot be read";
  std::string problem;
  const std::string_view found = face->family_name ? face->family_name : "";
  const bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  if (found != family(font) || bold != (font == Font::kSansBold)) {
    problem = "not found";
    if (!found.empty())
      problem +=
          std::string(" (the system offers ") + std::string(found) + (bold ? " Bold" : "") + ")";
  }
  c.cairo_ft_scaled_font_unlock_face(scaled);
  return problem;
}

// The fonts of the page's texts that `checked` does not hold yet, each
// found and read, then held in `checked`; otherwise a failure naming the
// first that is not, after `form` ("PDF", "PNG").
platform::Status check_fonts(const Cairo& c, cairo_t* cr, const Page& page, std::string_view form,
                             bool (&checked)[3]) {
  bool used[3] = {false, false, false};
  for (const Text& t : page.texts) used[static_cast<int>(t.font)] = true;
  for (Font font : {Font::kSans, Font::kSansBold, Font::kMono}) {
    const int f = static_cast<int>(font);
    if (!used[f] || checked[f]) continue;
    const std::string problem = font_problem(c, cr, font);
    if (!problem.empty())
      return platform::Status::IoError(std::string(form) + ": font " + font_name(font) + ": " +
                                       problem);
    checked[f] = true;
  }
  return platform::Status::Ok();
}

// Where a PDF's bytes go: held whole in `bytes`, or, with `write`, handed
// on in pieces of kPiece bytes or so (cairo gives them a few at a time).
constexpr std::size_t kPiece = 64 * 1024;
struct Stream {
  std::string* bytes = nullptr;
  const PdfWriter* write = nullptr;
};
cairo_status_t append_to_stream(void* closure, const unsigned char* data, unsigned int length) {
  Stream& s = *static_cast<Stream*>(closure);
  s.bytes->append(reinterpret_cast<const char*>(data), length);
  if (s.write && s.bytes->size() >= kPiece) {
    (*s.write)(*s.bytes);
    s.bytes->clear();
  }
  return CAIRO_STATUS_SUCCESS;
}

// libpng, as cairo: loaded with the first picture, to write it a band of
// rows at a time (cairo's own writer takes the picture whole).
constexpr const char* kPngLibrary = "libpng16.so.16";
// clang-format off
#define ZIZUVIVE_PNG_FUNCTIONS(F)  \
  F(png_create_info_struct)        \
  F(png_create_write_struct)       \
  F(png_destroy_write_struct)      \
  F(png_get_error_ptr)             \
  F(png_get_io_ptr)                \
  F(png_set_bKGD)                  \
  F(png_set_IHDR)                  \
  F(png_set_bgr)                   \
  F(png_set_filler)                \
  F(png_set_write_fn)              \
  F(png_write_end)                 \
  F(png_write_info)                \
  F(png_write_row)
// clang-format on

struct Png {
#define ZIZUVIVE_PNG_MEMBER(name) decltype(&::name) name = nullptr;
  ZIZUVIVE_PNG_FUNCTIONS(ZIZUVIVE_PNG_MEMBER)
#undef ZIZUVIVE_PNG_MEMBER
};

const Png* load_png(platform::Status* status) {
  static constexpr const char* kNames[] = {
#define ZIZUVIVE_PNG_NAME(name) #name,
      ZIZUVIVE_PNG_FUNCTIONS(ZIZUVIVE_PNG_NAME)
#undef ZIZUVIVE_PNG_NAME
  };
  return platform::loaded_functions<Png>(
      kPngLibrary, kNames,
      [](void* const* addresses) {
        Png functions;
#define ZIZUVIVE_PNG_BIND(name) functions.name = reinterpret_cast<decltype(&::name)>(*addresses++);
        ZIZUVIVE_PNG_FUNCTIONS(ZIZUVIVE_PNG_BIND)
#undef ZIZUVIVE_PNG_BIND
        return functions;
      },
      status);
}
#undef ZIZUVIVE_PNG_FUNCTIONS

// A PNG written row by row, as cairo writes its pictures: 8 bits of red,
// green and blue, no interlace, a white background, and cairo's pixels (blue,
// green, red and a byte unused) turned to them. Its bytes go to `write` in
// pieces of about kPiece. libpng reports a failure by a long jump: each
// step that can fail is a call of its own, holding nothing to be destroyed.
class PngOut {
 public:
  PngOut(const Png& png, const PdfWriter& write) : p_(png), write_(write) {}
  ~PngOut() {
    if (png_) p_.png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
  }
  PngOut(const PngOut&) = delete;
  PngOut& operator=(const PngOut&) = delete;

  std::string failure;

  bool start(int width, int height) {
    png_ = p_.png_create_write_struct(PNG_LIBPNG_VER_STRING, this, on_error, on_warning);
    if (!png_) return fail("no memory for the picture");
    info_ = p_.png_create_info_struct(png_);
    if (!info_) return fail("no memory for the picture");
    return guarded([&] {
      p_.png_set_write_fn(png_, this, on_write, nullptr);
      p_.png_set_IHDR(png_, info_, static_cast<png_uint_32>(width),
                      static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                      PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_color_16 white{};
      white.red = white.green = white.blue = white.gray = 0xff;
      p_.png_set_bKGD(png_, info_, &white);
      p_.png_write_info(png_, info_);
      p_.png_set_bgr(png_);
      p_.png_set_filler(png_, 0, PNG_FILLER_AFTER);
    });
  }
  bool row(const unsigned char* pixels) {
    return guarded([&] { p_.png_write_row(png_, pixels); });
  }
  bool finish() {
    if (!guarded([&] { p_.png_write_end(png_, info_); })) return false;
    if (!held_.empty()) write_(held_);
    held_.clear();
    return true;
  }

 private:
  const Png& p_;
  const PdfWriter& write_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::string held_;
  std::jmp_buf jump_;
  char message_[128] = {};

  bool fail(const std::string& why) {
    failure = why;
    return false;
  }
  // Runs `step`, a few calls of libpng holding nothing of their own; false,
  // with `failure`, where libpng gave up.
  template <typename Step>
  bool guarded(Step step) {
    if (setjmp(jump_) != 0) return fail(message_);
    step();
    return true;
  }
  // libpng's callbacks, with the table already loaded.
  static void on_error(png_structp png, png_const_charp message) {
    auto* self = static_cast<PngOut*>(load_png(nullptr)->png_get_error_ptr(png));
    std::snprintf(self->message_, sizeof self->message_, "%s", message);
    std::longjmp(self->jump_, 1);
  }
  static void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* self = static_cast<PngOut*>(load_png(nullptr)->png_get_io_ptr(png));
    self->held_.append(reinterpret_cast<const char*>(data), length);
    if (self->held_.size() >= kPiece) {
      self->write_(self->held_);
      self->held_.clear();
    }
  }
  static void on_warning(png_structp, png_const_charp) {}
};

// "2026-12-25T11:49:40Z", cairo's form of a date.
std::string iso_date(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  const std::tm* utc = std::gmtime(&t);
  // The result of gmtime lies in shared storage, so it is copied. Years count from 1900 and months
  // from 0: 126 and 11 print as 2026-12.
  if (utc != nullptr) tm = *utc;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

struct SurfaceDeleter {
  decltype(&::cairo_surface_destroy) destroy;
  void operator()(cairo_surface_t* s) const { destroy(s); }
};
struct ContextDeleter {
  decltype(&::cairo_destroy) destroy;
  void operator()(cairo_t* c) const { destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

Surface surface_of(const Cairo& c, cairo_surface_t* s) {
  return Surface(s, SurfaceDeleter{c.cairo_surface_destroy});
}
Context context_on(const Cairo& c, cairo_surface_t* s) {
  return Context(c.cairo_create(s), ContextDeleter{c.cairo_destroy});
}

// What of a page touches the band from `top` to `bottom` (points): each box
// and line with the width of its edge, each text from well above its
// baseline (accents over capitals) to well below (descenders).
struct Band {
  double top = -1e300, bottom = 1e300;
  bool holds(double y1, double y2, double reach) const {
    return std::max(y1, y2) + reach >= top && std::min(y1, y2) - reach <= bottom;
  }
};

void draw(const Cairo& c, cairo_t* cr, const Page& page, const Band& band = {}) {
  c.cairo_set_line_width(cr, page.line_width);
  const double reach = page.line_width + 1;
  for (const Box& b : page.boxes) {
    if (!band.holds(b.y, b.y + b.height, reach)) continue;
    c.cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    c.cairo_set_source_rgb(cr, b.fill, b.fill, b.fill);
    c.cairo_fill_preserve(cr);
    c.cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    if (b.dashed) {
      const double k = page.line_width / 0.8;  // the dashes as long as the line is wide
      const double dash[] = {3.0 * k, 2.0 * k};
      c.cairo_set_dash(cr, dash, 2, 0);
    }
    c.cairo_stroke(cr);
    c.cairo_set_dash(cr, nullptr, 0, 0);
  }
  c.cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  for (const Line& l : page.lines) {
    if (!band.holds(l.y1, l.y2, reach)) continue;
    c.cairo_move_to(cr, l.x1, l.y1);
    c.cairo_line_to(cr, l.x2, l.y2);
  }
  c.cairo_stroke(cr);
  c.cairo_set_source_rgb(cr, 0, 0, 0);
  for (const Text& t : page.texts) {
    if (!band.holds(t.y - 1.5 * t.size, t.y + 0.6 * t.size, reach)) continue;
    double size = t.size;
    if (t.max_width > 0) {
      const double w = measured(c, cr, t.font, size, t.utf8);
      if (w > t.max_width) size = size * t.max_width / w;
    }
    select(c, cr, t.font, size);
    c.cairo_move_to(cr, t.x, t.y);
    c.cairo_show_text(cr, t.utf8.c_str());
  }
}

// The PDF of `doc`'s pages, each had from `page_at` just before it is
// drawn.
template <typename PageAt>
platform::Status render_pages(const PagedDocument& doc, PageAt page_at, Stream stream) {
  if (doc.count == 0) return platform::Status::Damaged("a PDF document needs a page");
  std::string* bytes = stream.bytes;
  bytes->clear();
  platform::Status loaded;
  const Cairo* cairo = load_cairo(&loaded);
  if (!cairo) return platform::Status::IoError("PDF: " + loaded.message());
  const Cairo& c = *cairo;
  const Page* page = page_at(0);
  const PageSize first = page->size;
  Surface surface = surface_of(c, c.cairo_pdf_surface_create_for_stream(append_to_stream, &stream,
                                                                        first.width, first.height));
  c.cairo_pdf_surface_restrict_to_version(surface.get(), CAIRO_PDF_VERSION_1_5);
  if (!doc.title.empty())
    c.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
  if (doc.created) {
    const std::string date = iso_date(*doc.created);
    c.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
    c.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
  }
  Context cr = context_on(c, surface.get());
  bool checked[3] = {false, false, false};
  for (std::size_t n = 0; n < doc.count; ++n) {
    if (n > 0) page = page_at(n);
    // A PDF in another font than its own would be called a success with
    // letters missing on every page.
    if (platform::Status fonts = check_fonts(c, cr.get(), *page, "PDF", checked); !fonts.ok()) {
      cr.reset();
      surface.reset();
      bytes->clear();
      return fonts;
    }
    c.cairo_pdf_surface_set_size(surface.get(), page->size.width, page->size.height);
    draw(c, cr.get(), *page);
    c.cairo_show_page(cr.get());
  }
  cairo_status_t status = c.cairo_status(cr.get());
  cr.reset();
  c.cairo_surface_finish(surface.get());
  if (status == CAIRO_STATUS_SUCCESS) status = c.cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS)
    return platform::Status::IoError(std::string("PDF: ") + c.cairo_status_to_string(status));
  if (stream.write && !bytes->empty()) (*stream.write)(*bytes);
  return platform::Status::Ok();
}

}  // namespace

std::optional<PageSize> paper_named(std::string_view name) {
  std::string lower;
  // The cast matters because tolower is undefined for negative char values.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "a4") return kA4;
  if (lower == "letter") return kLetter;
  return std::nullopt;
}

std::optional<PageSize> sheet_named(std::string_view name) {
  for (const NamedPaper& p : kSheets) {
    if (p.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) ==
             std::tolower(static_cast<unsigned char>(p.name[i]));
    if (same) return p.size;
  }
  return std::nullopt;
}

PageSize default_paper() {
  const auto paper = platform::locale_paper();
  if (paper && paper->width == 216 && paper->height == 279) return kLetter;
  return kA4;
}

platform::Status render_pdf(const Document& doc, std::string* bytes) {
  PagedDocument paged;
  paged.title = doc.title;
  paged.created = doc.created;
  paged.count = doc.pages.size();
  // Drawn from the document's own pages, not copies of them.
  const Page* pages = doc.pages.data();
  return render_pages(
      paged, [pages](std::size_t n) { return &pages[n]; }, Stream{bytes});
}

namespace {

// The pages of `doc` made one at a time into one page, which is all that
// is held of them.
platform::Status render_paged(const PagedDocument& doc, Stream stream) {
  Page page;
  return render_pages(
      doc,
      [&doc, &page](std::size_t n) {
        page = {};
        doc.page(n, &page);
        return &page;
      },
      stream);
}

}  // namespace

platform::Status render_pdf(const PagedDocument& doc, std::string* bytes) {
  return render_paged(doc, Stream{bytes});
}

platform::Status render_pdf(const PagedDocument& doc, const PdfWriter& write) {
  std::string piece;
  return render_paged(doc, Stream{&piece, &write});
}

Document whole_document(const PagedDocument& doc) {
  Document whole;
  whole.title = doc.title;
  whole.created = doc.created;
  whole.pages.resize(doc.count);
  for (std::size_t n = 0; n < doc.count; ++n) doc.page(n, &whole.pages[n]);
  return whole;
}

platform::Status render_png(const Page& page, double pixels_per_point, std::string* bytes) {
  bytes->clear();
  return render_png(page, pixels_per_point,
                    [bytes](std::string_view piece) { bytes->append(piece); });
}

platform::Status render_png(const Page& page, double pixels_per_point, const PdfWriter& write,
                            int band_bytes) {
  const double w = std::ceil(page.size.width * pixels_per_point);
  const double h = std::ceil(page.size.height * pixels_per_point);
  if (!(w >= 1 && h >= 1 && w <= kMostPngSide && h <= kMostPngSide))
    return platform::Status::Damaged("a PNG picture needs from 1 to " +
                                     std::to_string(kMostPngSide) + " pixels a side");
  platform::Status loaded;
  const Cairo* cairo = load_cairo(&loaded);
  if (!cairo) return platform::Status::IoError("PNG: " + loaded.message());
  const Png* png = load_png(&loaded);
  if (!png) return platform::Status::IoError("PNG: " + loaded.message());
  const Cairo& c = *cairo;
  const int width = static_cast<int>(w), height = static_cast<int>(h);
  // The picture is drawn a band of rows at a time, each band handed to the
  // encoder and let go of: a picture of millions of pixels holds a few of
  // them at once. A band shows its window of the whole, moved up by whole
  // pixels, so its pixels are those of the whole picture drawn at once.
  const int rows = std::clamp(band_bytes / (4 * width), 1, height);
  Surface surface = surface_of(c, c.cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, rows));
  if (c.cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return platform::Status::IoError(
        std::string("PNG: ") + c.cairo_status_to_string(c.cairo_surface_status(surface.get())));
  {
    Context cr = context_on(c, surface.get());
    // A picture in another font than its own would lack letters as a PDF would.
    bool checked[3] = {false, false, false};
    if (platform::Status fonts = check_fonts(c, cr.get(), page, "PNG", checked); !fonts.ok())
      return fonts;
  }
  PngOut out(*png, write);
  if (!out.start(width, height)) return platform::Status::IoError("PNG: " + out.failure);
  for (int from = 0; from < height; from += rows) {
    const int band_rows = std::min(rows, height - from);
    // The band's place as the surface's own offset, not the drawing's:
    // cairo then sets each glyph as it would on the whole picture.
    c.cairo_surface_set_device_offset(surface.get(), 0, -from);
    Context cr = context_on(c, surface.get());
    c.cairo_set_source_rgb(cr.get(), 1, 1, 1);
    c.cairo_paint(cr.get());
    c.cairo_scale(cr.get(), pixels_per_point, pixels_per_point);
    draw(c, cr.get(), page, Band{from / pixels_per_point, (from + band_rows) / pixels_per_point});
    const cairo_status_t status = c.cairo_status(cr.get());
    cr.reset();
    if (status != CAIRO_STATUS_SUCCESS)
      return platform::Status::IoError(std::string("PNG: ") + c.cairo_status_to_string(status));
    c.cairo_surface_flush(surface.get());
    const unsigned char* data = c.cairo_image_surface_get_data(surface.get());
    const int stride = c.cairo_image_surface_get_stride(surface.get());
    for (int r = 0; r < band_rows; ++r)
      if (!out.row(data + static_cast<std::ptrdiff_t>(r) * stride))
        return platform::Status::IoError("PNG: " + out.failure);
  }
  if (!out.finish()) return platform::Status::IoError("PNG: " + out.failure);
  return platform::Status::Ok();
}

double text_width(Font font, double size, std::string_view utf8) {
  platform::Status loaded;
  const Cairo* cairo = load_cairo(&loaded);
  if (!cairo) return 0;
  const Cairo& c = *cairo;
  Surface surface = surface_of(c, c.cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  Context cr = context_on(c, surface.get());
  return measured(c, cr.get(), font, size, std::string(utf8));
}

}  // namespace pdf

// PDF pages drawn through cairo: boxes, lines and text in DejaVu Sans
// (proportional) or DejaVu Sans Mono, the fonts embedded as subsets; or one
// page as a PNG picture. The callers (the descendant chart, the readable
// listing) describe their pages as plain values; this library alone knows
// cairo. cairo is loaded when the first page is drawn (libcairo.so.2,
// platform/shared_library.h), so that a command that can write a PDF pays
// nothing for it in a run that writes none; a system without it gets
// IoError ("PDF: libcairo.so.2 cannot be loaded: ...") from the renderers.
//
// Units are PostScript points (1/72 inch), the origin at the top left of a
// page, y growing downwards. A text's position is the left end of its
// baseline. The same document gives the same bytes when its creation time
// is given (the chart and the listing take it from SOURCE_DATE_EPOCH).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace pdf {

struct PageSize {
  double width = 0;
  double height = 0;
};

// ISO A4 (210 x 297 mm) and US Letter (8.5 x 11 in), upright.
inline constexpr PageSize kA4{595.276, 841.890};
inline constexpr PageSize kLetter{612.0, 792.0};

// The sheets a chart is printed on, upright: ISO A0 to A4 (841 x 1189 mm
// halved in turn, as the standard rounds them), US Letter, Legal
// (8.5 x 14 in) and Tabloid (11 x 17 in).
struct NamedPaper {
  std::string_view name;
  PageSize size;
};
inline constexpr NamedPaper kSheets[] = {
    {"A4", kA4},
    {"A3", {841.890, 1190.551}},
    {"A2", {1190.551, 1683.780}},
    {"A1", {1683.780, 2383.937}},
    {"A0", {2383.937, 3370.394}},
    {"Letter", kLetter},
    {"Legal", {612.0, 1008.0}},
    {"Tabloid", {792.0, 1224.0}},
};

enum class Font { kSans, kSansBold, kMono };

struct Text {
  double x = 0, y = 0;  // the left end of the baseline
  double size = 10;
  Font font = Font::kSans;
  std::string utf8;
  // Above 0: the text is set smaller where it would be wider than this.
  double max_width = 0;
};

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  bool dashed = false;
  double fill = 1.0;  // grey level, 1 white
};

struct Line {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Page {
  PageSize size;
  std::vector<Box> boxes;
  std::vector<Line> lines;
  std::vector<Text> texts;
  double line_width = 0.8;  // of the boxes' edges and the lines
};

struct Document {
  std::string title;
  // Seconds since 1970 (UTC) for the creation and modification dates;
  // without it, the time of the run.
  std::optional<long long> created;
  std::vector<Page> pages;
};

// A document whose pages are made as they are drawn: `page` sets `*p` to
// page n (from 0) of `count`, each page let go of once it is drawn, so that
// a long document is held one page at a time, not whole. render_pdf asks
// for each page once, in order; `page` gives page n the same whatever was
// asked for before.
struct PagedDocument {
  std::string title;
  std::optional<long long> created;  // as Document's
  std::size_t count = 0;
  std::function<void(std::size_t n, Page* p)> page;
};

// "a4" or "letter", in any case; nothing for another name.
std::optional<PageSize> paper_named(std::string_view name);
// One of kSheets by its name, in any case; nothing for another name.
std::optional<PageSize> sheet_named(std::string_view name);
// The locale's paper (LC_ALL, LC_PAPER, LANG): Letter when it is Letter's
// size (216 x 279 mm), otherwise, and without a locale's paper, A4.
PageSize default_paper();

// The PDF file of `doc`, in `bytes`. A document without pages is refused
// (Damaged); a failure of cairo comes back with its reason, and so does a
// font of the texts that cannot be had from its own file ("PDF: font DejaVu
// Sans Mono: its file cannot be read"; each font is checked before the
// first page that sets a text in it is drawn), so that no PDF is made in a
// font that lacks the letters. The same pages give the same bytes, made
// whole or page by page.
platform::Status render_pdf(const Document& doc, std::string* bytes);
platform::Status render_pdf(const PagedDocument& doc, std::string* bytes);
// The same handed on to `write` in pieces as it is made, not held whole:
// the pieces in turn are the PDF once it comes back Ok; after a failure
// what was written is no PDF and is to be dropped.
using PdfWriter = std::function<void(std::string_view piece)>;
platform::Status render_pdf(const PagedDocument& doc, const PdfWriter& write);
// Every page of `doc`, made at once.
Document whole_document(const PagedDocument& doc);

// One page as a PNG picture in `bytes`: white, `pixels_per_point` pixels
// for each point of the page (rounded up to whole pixels), in 24-bit
// colour. A page of no pixels, or of more than kMostPngSide on a side, is
// refused (Damaged); a failure of cairo comes back with its reason. The
// same page gives the same bytes.
inline constexpr int kMostPngSide = 32767;
platform::Status render_png(const Page& page, double pixels_per_point, std::string* bytes);
// The same picture handed to `write` in pieces as it is made, a band of its
// rows drawn at a time, each of at most `band_bytes` of pixels (4 bytes a
// pixel; one row at least): the same bytes whatever the bands.
inline constexpr int kPngBandBytes = 1 << 20;
platform::Status render_png(const Page& page, double pixels_per_point, const PdfWriter& write,
                            int band_bytes = kPngBandBytes);

// The width of `utf8` in `font` at `size` points, as render_pdf sets it;
// 0 when cairo cannot be loaded.
double text_width(Font font, double size, std::string_view utf8);

}  // namespace pdf

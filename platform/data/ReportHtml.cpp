// The run report as one HTML page. Everything it shows is drawn here, as HTML tables and
// SVG, so the page reads the same without its script; the inline script only adds the
// cursor on the plot and the links between the timeline, the plot and the map. Nothing is
// fetched: no fonts, images, styles or scripts from anywhere. Numbers are written with
// fixed decimals and nothing depends on the clock, so the same run gives the same page.
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/data/RunReport.h"
#include "platform/data/Trace.h"

namespace tl {

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  // Plain char may be signed, and then bytes from 0x80 up would be negative: they would pass the c
  // < 0x80 test as ASCII and fail the shift tests. The cast keeps them in 128 to 255.
  const auto c = static_cast<unsigned char>(s[i]);
  // The high bits of the first byte give the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4.
  // For example 0xe2 >> 4 is 0xe, so 3. A continuation byte (10xxxxxx) matches no case and gives
  // 0.
  std::size_t n = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xe  ? 3
                  : (c >> 3) == 0x1e ? 4
                                     : 0;
  // A sequence cut off by the end of the text counts as invalid. This test must come before the
  // loop, which reads up to s[i + n - 1].
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
  // 0xc0 and 0xc1 could only encode values below 0x80, which already have a one-byte form.
  if (n == 2 && c < 0xc2) return 0;  // overlong
  return n;
}

// Formats a number for an attribute, for JSON or for text. NaN and infinity become 0, because
// "nan" or "inf" would break SVG coordinates and JSON parsing.
std::string num(double v, int decimals = 1) {
  if (!std::isfinite(v)) v = 0;
  std::string s = fmt::format("{:.{}f}", v, decimals);
  // A small negative value can round to zero and keep its sign: -0.04 with one decimal gives
  // "-0.0", which becomes "0.0" here.
  if (s == "-0.0" || s == "-0") s.erase(0, 1);
  return s;
}

std::string seconds(double t) {
  return Trace::formatTime(t) + " s";
}

std::string signedCount(int change) {
  if (change > 0) return "+" + std::to_string(change);
  if (change < 0) return "\xe2\x88\x92" + std::to_string(-change);  // a minus sign
  // The literal is split because a hex escape takes as many hex digits as follow it: written in
  // one piece, "\xb10" would be read as a single escape. Zero shows as a plus-minus sign and 0.
  return "\xc2\xb1"
         "0";
}

// The classes gate, fight, loss, win and lose are the values of ReportEvent::kind, which the
// drawing code writes straight into class attributes, so a renamed kind needs its rules renamed
// here. A timeline mark of another kind keeps the dim default. The text is appended as it is and
// never passed through fmt::format, so its braces stay single.
const char* kStyle = R"css(
:root { --ink:#1d2430; --dim:#667085; --line:#d0d5dd; --bg:#f7f8fa; --card:#fff;
  --crowd:#2563eb; --gate:#16a34a; --fight:#dc2626; --loss:#d97706; --win:#15803d; --lose:#b91c1c; }
* { box-sizing: border-box; }
body { margin: 0; font: 14px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif;
  color: var(--ink); background: var(--bg); }
main { max-width: 1100px; margin: 0 auto; padding: 20px 24px 48px; }
h1 { font-size: 22px; margin: 0 0 4px; }
h2 { font-size: 17px; margin: 0 0 6px; display: flex; gap: 8px; align-items: center; }
code { font: 12px/1.4 ui-monospace, "DejaVu Sans Mono", monospace; }
.meta, .facts { color: var(--dim); margin: 0 0 10px; }
.card { background: var(--card); border: 1px solid var(--line); border-radius: 8px; padding: 14px 16px;
  margin: 14px 0; }
.badge { font-size: 12px; font-weight: 600; padding: 1px 8px; border-radius: 10px; color: #fff; background: var(--dim); }
.badge.win { background: var(--win); } .badge.lose { background: var(--lose); }
nav { display: flex; flex-wrap: wrap; gap: 6px; margin: 10px 0; }
nav a { text-decoration: none; color: var(--ink); border: 1px solid var(--line); border-radius: 14px;
  padding: 2px 10px; background: var(--card); }
nav a .dot { display: inline-block; width: 8px; height: 8px; border-radius: 4px; background: var(--dim); margin-right: 5px; }
nav a .dot.win { background: var(--win); } nav a .dot.lose { background: var(--lose); }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; padding: 3px 8px; border-bottom: 1px solid var(--line); vertical-align: top; }
th { color: var(--dim); font-weight: 600; font-size: 12px; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
tr.ev td:first-child { white-space: nowrap; font-variant-numeric: tabular-nums; }
tr.ev .mark { display: inline-block; width: 18px; height: 18px; border-radius: 9px; color: #fff; font-size: 11px;
  text-align: center; line-height: 18px; margin-right: 6px; background: var(--dim); }
tr.gate .mark { background: var(--gate); } tr.fight .mark { background: var(--fight); }
tr.loss .mark { background: var(--loss); } tr.win .mark { background: var(--win); } tr.lose .mark { background: var(--lose); }
tr.ev.hot { background: #eef4ff; }
.up { color: var(--gate); } .down { color: var(--fight); }
.grid { display: grid; grid-template-columns: 1fr; gap: 12px; }
svg { display: block; width: 100%; height: auto; }
svg text { font-family: system-ui, "DejaVu Sans", sans-serif; }
.plot .axis { stroke: #98a2b3; stroke-width: 1; } .plot .tick { fill: var(--dim); font-size: 11px; }
.plot .band { fill: #eef1f5; } .plot .bandlabel { fill: var(--dim); font-size: 11px; }
.plot .units { fill: none; stroke: var(--crowd); stroke-width: 2; }
.plot .figures { fill: none; stroke: #93c5fd; stroke-width: 1.2; stroke-dasharray: 3 2; }
.legend { color: var(--dim); font-size: 12px; } .legend i { display: inline-block; width: 18px; height: 0;
  vertical-align: middle; margin: 0 4px 0 10px; border-top: 2px solid var(--crowd); }
.legend i.figures { border-top: 1.5px dashed #93c5fd; }
.plot .outcome { stroke-width: 1.5; stroke-dasharray: 4 3; }
.plot .outcome.win { stroke: var(--win); } .plot .outcome.lose { stroke: var(--lose); }
.marker.gate { fill: var(--gate); } .marker.fight { fill: var(--fight); } .marker.loss { fill: var(--loss); }
.marker.win { fill: var(--win); } .marker.lose { fill: var(--lose); }
.marker { stroke: #fff; stroke-width: 1.5; }
.marker.hot { stroke: var(--ink); stroke-width: 3; }
#cursor { stroke: var(--ink); stroke-width: 1; pointer-events: none; }
#readout { color: var(--dim); min-height: 20px; font-variant-numeric: tabular-nums; }
.map { background: #e8ecef; border-radius: 6px; }
.map .trigger { fill: none; stroke: #667085; stroke-width: 1; stroke-dasharray: 3 2; opacity: .7; }
.map .label { font-size: 11px; font-weight: 700; fill: #101828; paint-order: stroke; stroke: #fff; stroke-width: 3px; }
.map .path { fill: none; stroke: var(--crowd); stroke-width: 3; stroke-linejoin: round; opacity: .9; }
.map .marktext { fill: #fff; font-size: 10px; font-weight: 700; pointer-events: none; }
details.log pre { max-height: 360px; overflow: auto; background: #0f172a; color: #e2e8f0; padding: 10px;
  border-radius: 6px; font: 12px/1.4 ui-monospace, "DejaVu Sans Mono", monospace; }
.log .warning { color: #fbbf24; } .log .error { color: #f87171; } .log .times { color: #94a3b8; }
)css";

// Runs once, at the end of the body, when the elements it looks up already exist. unitsAt takes
// the last count at or before t, so counts must be in time order; where two sections share a
// boundary time, the later one wins. The mouse position is scaled to viewBox units and then turned
// into seconds by the inverse of sx in plotSvg: x = 522 is halfway between 56 and 988, so half of
// the run's time. data-ready is set last, once the handlers are attached.
const char* kScript = R"js(
(function () {
  var data = JSON.parse(document.getElementById('samples').textContent);
  var plot = document.getElementById('plot');
  var readout = document.getElementById('readout');
  var box = data.plot;
  var cursor = document.createElementNS(plot.namespaceURI, 'line');
  cursor.setAttribute('id', 'cursor');
  cursor.setAttribute('y1', box.top); cursor.setAttribute('y2', box.bottom);
  cursor.style.display = 'none';
  plot.appendChild(cursor);
  function unitsAt(t) {
    var found = null;
    data.sections.forEach(function (s) {
      if (t < s.t || t > s.end) return;
      var units = null;
      s.counts.forEach(function (c) { if (c[0] <= t) units = c[1]; });
      found = { title: s.title, units: units };
    });
    return found;
  }
  plot.addEventListener('mousemove', function (ev) {
    var r = plot.getBoundingClientRect();
    var x = (ev.clientX - r.left) * (box.width / r.width);
    if (x < box.left || x > box.right) { cursor.style.display = 'none'; return; }
    var t = (x - box.left) / (box.right - box.left) * box.seconds;
    cursor.setAttribute('x1', x); cursor.setAttribute('x2', x);
    cursor.style.display = '';
    var at = unitsAt(t);
    readout.textContent = t.toFixed(2) + ' s' + (at ? ' \u00b7 ' + at.title + ' \u00b7 ' +
      (at.units === null ? 'no crowd' : at.units + ' units') : '');
  });
  plot.addEventListener('mouseleave', function () { cursor.style.display = 'none'; readout.textContent = ''; });
  /* A timeline row and its markers on the plot and the map light up together. */
  function light(id, on) {
    document.querySelectorAll('[data-event="' + id + '"]').forEach(function (e) {
      e.classList.toggle('hot', on);
    });
  }
  document.querySelectorAll('[data-event]').forEach(function (e) {
    var id = e.getAttribute('data-event');
    e.addEventListener('mouseenter', function () { light(id, true); });
    e.addEventListener('mouseleave', function () { light(id, false); });
  });
  document.body.setAttribute('data-ready', 'yes');
})();
)js";

// The plot's drawing area in viewBox units, not screen pixels. plotSvg and samplesJson each make a
// default one, which is what keeps the script's cursor in line with the drawn curve. The space
// outside left and bottom holds the axis labels.
struct Box {
  double left = 56, right = 988, top = 14, bottom = 222, width = 1000, height = 256;
};

// A round step for an axis: 1, 2 or 5 times a power of ten, giving at most `most` steps.
double niceStep(double range, int most) {
  // Written as a negation so that NaN is caught along with zero and negative ranges; the logarithm
  // below needs a positive number.
  if (!(range > 0)) return 1;
  const double raw = range / most;
  // The largest power of ten not above the raw step. A range of 37 in at most 5 steps gives raw
  // 7.4 and power 1; 1, 2 and 5 are too small, so the step is 10. A range of 130 in 12 steps gives
  // raw 10.8, power 10 and step 20.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  // Only reached if rounding in log10 or pow leaves 10 * power just below raw.
  return 10 * power;
}

// The first win or lose event decides the outcome, and an empty string means there was none. The
// result can only be "win", "lose" or "", so callers put it into markup without escaping.
std::string outcomeOf(const ReportSection& s) {
  for (const ReportEvent& e : s.events)
    if (e.kind == "win" || e.kind == "lose") return e.kind;
  return "";
}

int maxUnits(const RunReport& report) {
  // Starting at 1 keeps the vertical axis from having zero height when there are no counts or all
  // are zero; sy in plotSvg divides by it. Figures are included because both curves share the
  // axis.
  int most = 1;
  for (const ReportSection& s : report.sections())
    for (const ReportSample& c : s.counts) most = std::max({most, c.units, c.figures});
  return most;
}

std::string plotSvg(const RunReport& report) {
  const Box b;
  // The lower bound keeps the division in sx away from zero for a run of no frames. samplesJson
  // computes the same value for the script, so the two must change together.
  const double total = std::max(report.run.frames / report.run.fps, 1e-3);
  // Counts are whole, so the step is at least 1: a peak of 2 would otherwise get ticks every 0.5.
  // The top is then rounded up to a whole step: a peak of 37 gives step 10 and top 40.
  const double yStep = std::max(1.0, niceStep(maxUnits(report), 5));
  const double yTop = std::ceil(maxUnits(report) / yStep) * yStep;
  // Times outside the run are pinned to the plot's edges, so a section that ends late cannot draw
  // past the right side.
  auto sx = [&](double t) { return b.left + (b.right - b.left) * std::clamp(t / total, 0.0, 1.0); };
  // SVG's y grows downwards, so the value is subtracted from the bottom: 0 units lands on 222 and
  // yTop on 14.
  auto sy = [&](double u) { return b.bottom - (b.bottom - b.top) * (u / yTop); };
  std::string out = fmt::format(
      "<svg id=\"plot\" class=\"plot\" viewBox=\"0 0 {} {}\" role=\"img\" "
      "aria-label=\"units of the crowd over the run's time\">\n",
      num(b.width, 0), num(b.height, 0));
  const auto& sections = report.sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const ReportSection& s = sections[i];
    const double x0 = sx(s.t), x1 = sx(s.end);
    // Shading every second section, starting with the first, makes the boundaries visible without
    // lines. The width is held at 0 or more because SVG does not allow a negative one.
    if (i % 2 == 0)
      out += fmt::format("<rect class=\"band\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>\n",
                         num(x0), num(b.top), num(std::max(0.0, x1 - x0)), num(b.bottom - b.top));
    out += fmt::format("<text class=\"bandlabel\" x=\"{}\" y=\"{}\">{}</text>\n", num(x0 + 4),
                       num(b.top + 12), escapeHtml(s.title));
  }
  // The small tolerance keeps the top line when repeated addition overshoots yTop slightly. The
  // bands are drawn before this, so the grid lies over them.
  for (double u = 0; u <= yTop + 1e-9; u += yStep) {
    out += fmt::format(
        "<line class=\"axis\" x1=\"{}\" x2=\"{}\" y1=\"{}\" y2=\"{}\" opacity=\"{}\"/>\n",
        num(b.left), num(b.right), num(sy(u)), num(sy(u)), u == 0 ? "1" : "0.25");
    out += fmt::format("<text class=\"tick\" x=\"{}\" y=\"{}\" text-anchor=\"end\">{}</text>\n",
                       num(b.left - 6), num(sy(u) + 4), num(u, 0));
  }
  const double tStep = niceStep(total, 12);
  // Gives the labels as many decimals as the step needs: a step of 0.5 has a logarithm of about
  // -0.3, floor -1, so one decimal; a step of 20 gives -1, clamped to 0. The 1e-9 stops a step of
  // 0.1 from getting two decimals if its logarithm comes out just under -1.
  const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(tStep) + 1e-9)), 0, 3);
  for (double t = 0; t <= total + 1e-9; t += tStep)
    out += fmt::format("<text class=\"tick\" x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n",
                       num(sx(t)), num(b.bottom + 16), num(t, decimals));
  out += fmt::format("<text class=\"tick\" x=\"{}\" y=\"{}\" text-anchor=\"start\">s</text>\n",
                     num(b.right + 10), num(b.bottom + 16));
  out += fmt::format(
      "<text class=\"tick\" x=\"12\" y=\"{}\" transform=\"rotate(-90 12 {})\" "
      "text-anchor=\"middle\">units</text>\n",
      num((b.top + b.bottom) / 2), num((b.top + b.bottom) / 2));
  // Step lines: a count holds until it changes.
  auto steps = [&](int ReportSample::*value) {
    std::string d;
    for (const ReportSection& s : sections) {
      if (s.counts.empty()) continue;
      // Each section begins with its own move, so no line joins the last count of one section to
      // the first of the next. Inside a section, counts of 10 at 0 s and 14 at 2 s give a flat
      // line at 10 up to 2 s, then a vertical one to 14.
      d += fmt::format("M{} {}", num(sx(s.counts.front().t)), num(sy(s.counts.front().*value)));
      for (std::size_t k = 1; k < s.counts.size(); ++k)
        d += fmt::format("H{}V{}", num(sx(s.counts[k].t)), num(sy(s.counts[k].*value)));
      // The last count is carried on to the section's end; without this the curve would stop at
      // the last change.
      d += fmt::format("H{}", num(sx(s.end)));
    }
    // A lone move draws nothing, so a run without counts still gets a well-formed path.
    return d.empty() ? std::string("M0 0") : d;
  };
  // Figures go first so that the units line lies on top where the two coincide.
  out +=
      fmt::format("<path class=\"figures\" d=\"{}\"><title>figures on the track</title></path>\n",
                  steps(&ReportSample::figures));
  out += fmt::format("<path class=\"units\" d=\"{}\"><title>units</title></path>\n",
                     steps(&ReportSample::units));
  for (std::size_t i = 0; i < sections.size(); ++i)
    for (std::size_t k = 0; k < sections[i].events.size(); ++k) {
      const ReportEvent& e = sections[i].events[k];
      // The id is section and event, both counted from 1: the third event of the second section is
      // "2-3". mapSvg and sectionHtml build the same ids, and the script lights up elements whose
      // data-event matches, so all three must agree.
      const std::string id = fmt::format("{}-{}", i + 1, k + 1);
      if (e.kind == "win" || e.kind == "lose")
        out += fmt::format("<line class=\"outcome {}\" x1=\"{}\" x2=\"{}\" y1=\"{}\" y2=\"{}\"/>\n",
                           e.kind, num(sx(e.t)), num(sx(e.t)), num(b.top), num(b.bottom));
      // The marker sits at the count before the event, which is where the curve stands as the
      // event begins. Its title element gives a tooltip even without the script.
      out += fmt::format(
          "<circle class=\"marker {}\" data-event=\"{}\" cx=\"{}\" cy=\"{}\" r=\"5\">"
          "<title>{} {} at {}</title></circle>\n",
          escapeHtml(e.kind), id, num(sx(e.t)), num(sy(e.before)), escapeHtml(e.kind),
          escapeHtml(e.label), seconds(e.t));
    }
  out += "</svg>\n";
  return out;
}

std::string mapSvg(const ReportSection& s, std::size_t sectionNumber) {
  // The limits start inverted so that the first point sets all four. As long as xmin > xmax, no
  // point has been seen, and the fallbacks below test for that.
  double zmin = 1e30, zmax = -1e30, xmin = 1e30, xmax = -1e30;
  auto grow = [&](double x, double z) {
    xmin = std::min(xmin, x), xmax = std::max(xmax, x);
    zmin = std::min(zmin, z), zmax = std::max(zmax, z);
  };
  // The frame is fitted to the ground and the crowd's path only, so scenery far off the track does
  // not shrink the map. Other shapes count only when neither gives a point, and the origin stands
  // in when there are no points at all.
  for (const ReportShape& shape : s.shapes)
    if (shape.ground)
      for (const ReportPoint& p : shape.outline) grow(p.x, p.z);
  for (const ReportPoint& p : s.path) grow(p.x, p.z);
  if (xmin > xmax)
    for (const ReportShape& shape : s.shapes)
      for (const ReportPoint& p : shape.outline) grow(p.x, p.z);
  if (xmin > xmax) grow(0, 0);
  const double pad = 1.5;
  xmin -= pad, xmax += pad, zmin -= pad, zmax += pad;
  // Forward (+z) runs to the right; the crowd's right (+x) is down, as seen from above.
  const double width = 1000;
  // One scale serves both directions, so shapes keep their proportions. With padding included, a
  // stretch 100 long and 11 wide gets a scale of 10 and a height of 110.
  const double scale = width / std::max(zmax - zmin, 1.0);
  // A narrow track still gets 60 units of height. py measures from the middle of the x range, so
  // the drawing stays centred when this minimum applies.
  const double height = std::max(60.0, (xmax - xmin) * scale);
  const double xmid = (xmin + xmax) / 2;
  auto px = [&](double z) { return num((z - zmin) * scale); };
  auto py = [&](double x) { return num(height / 2 + (x - xmid) * scale); };
  std::string out = fmt::format(
      "<svg class=\"map\" viewBox=\"0 0 {} {}\" role=\"img\" aria-label=\"the track from above "
      "with the crowd's path\">\n",
      num(width, 0), num(height, 0));
  // Shapes that were left out of the fit may reach past the frame and are cut off here. The
  // section number goes into the id because the maps share one HTML document, where ids must be
  // unique.
  out += fmt::format(
      "<clipPath id=\"clip-{0}\"><rect width=\"{1}\" height=\"{2}\"/></clipPath>"
      "<g clip-path=\"url(#clip-{0})\">\n",
      sectionNumber, num(width, 0), num(height, 0));
  const double fontSize = std::clamp(scale * 1.1, 9.0, 15.0);
  for (const ReportShape& shape : s.shapes) {
    // Ground has done its work in setting the frame; the map's background colour stands in for it.
    if (shape.ground) continue;
    // A shape with text is drawn as its label alone, placed at its first outline point and raised
    // a little above it. Such a shape must have at least one point, since front() needs one.
    if (!shape.text.empty()) {
      out += fmt::format(
          "<text class=\"label\" x=\"{}\" y=\"{}\" font-size=\"{}\" "
          "text-anchor=\"middle\">{}</text>\n",
          px(shape.outline.front().z),
          num(height / 2 + (shape.outline.front().x - xmid) * scale - fontSize * 0.6),
          num(fontSize), escapeHtml(shape.text));
      continue;
    }
    std::string points;
    // World z becomes the SVG x and world x becomes the SVG y, so the pair is swapped here as in
    // the path and the markers.
    for (const ReportPoint& p : shape.outline)
      points += (points.empty() ? "" : " ") + px(p.z) + "," + py(p.x);
    // Triggers get their outline from the style sheet, while other shapes carry their own fill
    // colour.
    if (shape.trigger)
      out += fmt::format("<polygon class=\"trigger\" points=\"{}\"/>\n", points);
    else
      out += fmt::format("<polygon points=\"{}\" fill=\"{}\"/>\n", points, escapeHtml(shape.color));
  }
  // SVG paints in document order: the path comes after the shapes to lie over them, and the event
  // markers come after the path.
  if (!s.path.empty()) {
    std::string points;
    for (const ReportPoint& p : s.path)
      points += (points.empty() ? "" : " ") + px(p.z) + "," + py(p.x);
    out += fmt::format(
        "<polyline class=\"path\" points=\"{}\"><title>the crowd's path</title></polyline>\n",
        points);
  }
  // The number in the circle is the one on the event's timeline row, so map and table can be
  // matched by eye. The text ignores the pointer in the style sheet, so hovering over the digit
  // still reaches the circle and its data-event.
  for (std::size_t k = 0; k < s.events.size(); ++k) {
    const ReportEvent& e = s.events[k];
    out += fmt::format(
        "<g><circle class=\"marker {}\" data-event=\"{}-{}\" cx=\"{}\" cy=\"{}\" r=\"8\"><title>{} "
        "{} at {}</title></circle><text class=\"marktext\" x=\"{}\" y=\"{}\" "
        "text-anchor=\"middle\">{}</text></g>\n",
        escapeHtml(e.kind), sectionNumber, k + 1, px(e.z), py(e.x), escapeHtml(e.kind),
        escapeHtml(e.label), seconds(e.t), px(e.z), num(height / 2 + (e.x - xmid) * scale + 3.5),
        k + 1);
  }
  out += "</g></svg>\n";
  return out;
}

// The figures on the track, when they are not the units counted (merged units).
std::string figuresText(const ReportEvent& e) {
  // An empty result tells timelineRow to leave the line out. A difference on either side of the
  // event is enough to show it.
  if (e.figuresBefore == e.before && e.figuresAfter == e.after) return "";
  return fmt::format("{} \xe2\x86\x92 {} figures", e.figuresBefore, e.figuresAfter);
}

std::string timelineRow(const ReportEvent& e, const std::string& id, std::size_t number) {
  std::string what, units, change;
  const int delta = e.after - e.before;
  // Escaped once here and reused below; escaping it again would turn "&amp;" into "&amp;amp;" and
  // show the entity on the page.
  const std::string label = escapeHtml(e.label);
  if (e.kind == "gate") {
    what = "gate <b>" + label + "</b>";
  } else if (e.kind == "fight") {
    what = fmt::format("fight with <b>{}</b>, {}", label, seconds(e.end - e.t));
  } else if (e.kind == "loss") {
    what = label.empty() ? std::string("units lost") : "units lost at <b>" + label + "</b>";
  } else if (e.kind == "win" || e.kind == "lose") {
    what = "<b>" + escapeHtml(e.kind) + "</b>" + (label.empty() ? "" : " " + label);
  } else {
    // A kind not listed above still gets a row, with its own name as the description.
    what = escapeHtml(e.kind) + (label.empty() ? "" : " <b>" + label + "</b>");
  }
  // An outcome shows one count and leaves the change cell empty. Other events show both sides: 12
  // before and 9 after give a "down" change of 3 with a minus sign. No change at all is styled as
  // "up".
  if (e.kind == "win" || e.kind == "lose") {
    units = fmt::format("{} at the finish", e.after);
  } else {
    units = fmt::format("{} \xe2\x86\x92 {}", e.before, e.after);
    change =
        fmt::format("<span class=\"{}\">{}</span>", delta >= 0 ? "up" : "down", signedCount(delta));
    const std::string figures = figuresText(e);
    if (!figures.empty()) units += "<br><small>" + figures + "</small>";
  }
  return fmt::format(
      "<tr class=\"ev {}\" data-event=\"{}\"><td>{}</td><td><span class=\"mark\">{}</span>{}</td>"
      "<td class=\"num\">{}</td><td class=\"num\">{}</td></tr>\n",
      escapeHtml(e.kind), id, seconds(e.t), number, what, units, change);
}

// number counts from 1 and becomes the anchor that the navigation links point to, as well as the
// first half of the event ids.
std::string sectionHtml(const ReportSection& s, std::size_t number, bool last) {
  const std::string outcome = outcomeOf(s);
  std::string out =
      fmt::format("<section class=\"card level\" id=\"section-{}\" data-outcome=\"{}\">\n", number,
                  outcome.empty() ? "none" : outcome);
  out +=
      fmt::format("<h2>{}{}</h2>\n", escapeHtml(s.title),
                  outcome.empty() ? std::string(" <span class=\"badge\">no outcome</span>")
                                  : fmt::format(" <span class=\"badge {0}\">{0}</span>", outcome));
  const int startUnits = s.counts.empty() ? 0 : s.counts.front().units;
  const int endUnits = s.counts.empty() ? 0 : s.counts.back().units;
  // The count at the finish is taken from the outcome event, since the samples may go on changing
  // after it. Without an outcome the last sample is used.
  int finishUnits = endUnits;
  // The first match is the event outcomeOf found. The test for an empty outcome keeps an event
  // with an empty kind from passing as one.
  for (const ReportEvent& e : s.events)
    if (e.kind == outcome && !outcome.empty()) {
      finishUnits = e.after;
      break;
    }
  std::string facts =
      fmt::format("{} to {} (frames {} to {})", seconds(s.t), seconds(s.end), s.frame, s.endFrame);
  // A negative scene number means there is no scene to name.
  if (s.scene >= 0)
    facts += fmt::format(" \xc2\xb7 scene {} \xe2\x80\x9c{}\xe2\x80\x9d", s.scene,
                         escapeHtml(s.sceneName));
  if (!s.counts.empty())
    facts += fmt::format(" \xc2\xb7 units: {} at the start, <b class=\"finish\">{}</b> at the {}",
                         startUnits, finishUnits, outcome.empty() ? "end" : "finish");
  for (const auto& [name, value] : s.facts)
    facts += " \xc2\xb7 " + escapeHtml(name) + ": " + escapeHtml(value);
  out += "<p class=\"facts\">" + facts + "</p>\n<div class=\"grid\">\n";
  out +=
      "<table class=\"timeline\"><thead><tr><th>time</th><th>what</th><th class=\"num\">units</th>"
      "<th class=\"num\">change</th></tr></thead><tbody>\n";
  // Without counts there is no start time to show, so the row is left out. The end row is always
  // written and shows 0 units in that case.
  if (!s.counts.empty())
    out += fmt::format(
        "<tr class=\"start\"><td>{}</td><td>start</td><td class=\"num\">{}</td><td></td></tr>\n",
        seconds(s.counts.front().t), startUnits);
  for (std::size_t k = 0; k < s.events.size(); ++k)
    out += timelineRow(s.events[k], fmt::format("{}-{}", number, k + 1), k + 1);
  // This row shows the last sample, which can differ from the count at the finish in the facts
  // above.
  out += fmt::format(
      "<tr class=\"end\"><td>{}</td><td>{}</td><td class=\"num\">{}</td><td></td></tr>\n",
      seconds(s.end), last ? "the run ends" : "the scene is loaded again", endUnits);
  out += "</tbody></table>\n";
  out += mapSvg(s, number);
  out += "</div>\n";
  std::size_t lines = 0;
  // A kept line can stand for several repeated entries, so the counts are summed rather than the
  // lines: lines with counts 1 and 3 plus 5 dropped entries make 9.
  for (const ReportLogLine& l : s.log) lines += static_cast<std::size_t>(l.count);
  out += fmt::format("<details class=\"log\"><summary>log: {} entries</summary><pre>",
                     lines + s.logDropped);
  for (const ReportLogLine& l : s.log) {
    const char* cls = l.level == LogLevel::Warning ? "warning"
                      : l.level == LogLevel::Error ? "error"
                                                   : "";
    out += fmt::format(
        "<span class=\"times\">[{}]</span> <span class=\"{}\">{}{}</span>", Trace::formatTime(l.t),
        cls,
        l.level == LogLevel::Info ? "" : (l.level == LogLevel::Warning ? "warning: " : "error: "),
        escapeHtml(l.text));
    if (l.count > 1) out += fmt::format(" <span class=\"times\">\xc3\x97{}</span>", l.count);
    out += "\n";
  }
  if (s.logDropped > 0)
    out += fmt::format("<span class=\"times\">\xe2\x80\xa6 {} more entries not kept</span>\n",
                       s.logDropped);
  out += "</pre></details>\n</section>\n";
  return out;
}

// The data the script needs: the plot's box and each section's counts, numbers only.
std::string samplesJson(const RunReport& report) {
  // These are the numbers the script needs to undo the mapping in plotSvg, so box and duration
  // must match the ones used there. The doubled braces in the format strings come out as single
  // ones.
  const Box b;
  std::string out = fmt::format(
      "{{\"plot\": {{\"left\": {}, \"right\": {}, \"top\": {}, \"bottom\": {}, \"width\": {}, "
      "\"seconds\": {}}}, \"sections\": [",
      num(b.left), num(b.right), num(b.top), num(b.bottom), num(b.width),
      num(std::max(report.run.frames / report.run.fps, 1e-3), 3));
  bool firstSection = true;
  for (const ReportSection& s : report.sections()) {
    out += firstSection ? "" : ", ";
    firstSection = false;
    // The title goes through JSON escaping for the script and "<" is written as \u003c so
    // that no text can close the script element.
    std::string title = Trace::quote(s.title), safe;
    for (char c : title)
      safe += c == '<'   ? std::string("\\u003c")
              : c == '>' ? std::string("\\u003e")
                         : std::string(1, c);
    out += fmt::format("{{\"title\": {}, \"t\": {}, \"end\": {}, \"counts\": [", safe, num(s.t, 3),
                       num(s.end, 3));
    // Each entry is time, units, figures. The script reads the first two by position, so their
    // order matters.
    for (std::size_t k = 0; k < s.counts.size(); ++k)
      out += fmt::format("{}[{}, {}, {}]", k ? ", " : "", num(s.counts[k].t, 3), s.counts[k].units,
                         s.counts[k].figures);
    out += "]}";
  }
  return out + "]}";
}

}  // namespace

// The result fits both element text and attribute values, as both kinds of quote are replaced.
// Bytes that are not valid UTF-8 become the replacement character, so odd input cannot spoil the
// page's encoding.
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8Length(text, i);
    if (n == 0) {
      out += "\xef\xbf\xbd";  // U+FFFD
      // Only one byte is skipped, so reading resumes at the very next one: a stray 0xe2 before "A"
      // gives one replacement character and the "A" is kept.
      ++i;
      continue;
    }
    // Multi-byte characters are copied whole; the characters that need escaping are all single
    // bytes.
    if (n > 1) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    const char c = text[i++];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Control characters, including carriage return and NUL, are replaced; newline and tab are
        // kept because they are ordinary white space in HTML.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
          out += "\xef\xbf\xbd";
        else
          out += c;
    }
  }
  return out;
}

std::string reportHtml(const RunReport& report) {
  const ReportRun& run = report.run;
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>troopline run: " + escapeHtml(run.project) + "</title>\n<style>" + kStyle +
         "</style>\n</head>\n<body>\n<main>\n";
  out += "<header>\n<h1>Run report</h1>\n<p class=\"meta\">project <code>" +
         escapeHtml(run.project) + "</code>";
  out += run.input.empty() ? std::string(" \xc2\xb7 no input script")
                           : " \xc2\xb7 input <code>" + escapeHtml(run.input) + "</code>";
  // A whole frame rate is printed without decimals and others with three: 60 stays "60", while
  // 59.94 becomes "59.940".
  out += fmt::format(
      " \xc2\xb7 seed {} \xc2\xb7 {} fps \xc2\xb7 {} in {} frames \xc2\xb7 ended: {}</p>\n",
      run.seed, num(run.fps, run.fps == std::floor(run.fps) ? 0 : 3), seconds(run.frames / run.fps),
      run.frames, escapeHtml(run.ended));
  if (!run.summary.empty()) {
    out += "<p class=\"meta\">at the end:";
    for (const auto& [name, value] : run.summary)
      out += " " + escapeHtml(name) + " <b>" + escapeHtml(value) + "</b>";
    out += "</p>\n";
  }
  out += "<nav>\n";
  const auto& sections = report.sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::string outcome = outcomeOf(sections[i]);
    // With no outcome the second class is empty and the dot keeps its dim colour. The links rely
    // on sectionHtml being given the same i + 1 below.
    out += fmt::format("<a href=\"#section-{}\"><span class=\"dot {}\"></span>{}</a>\n", i + 1,
                       outcome, escapeHtml(sections[i].title));
  }
  out += "</nav>\n</header>\n";
  out += "<section class=\"card\" id=\"overview\">\n<h2>Units over time</h2>\n" + plotSvg(report) +
         "<div class=\"legend\"><i></i>units (as the game counts them: a merged unit counts "
         "for the units it took in)<i class=\"figures\"></i>figures on the track</div>\n"
         "<div id=\"readout\"></div>\n</section>\n";
  for (std::size_t i = 0; i < sections.size(); ++i)
    out += sectionHtml(sections[i], i + 1, i + 1 == sections.size());
  // The order matters: the script runs as soon as it is parsed and reads the samples element, the
  // plot and the readout, so all of them must come before it. The JSON type keeps the browser from
  // running the data as code.
  out += "</main>\n<script type=\"application/json\" id=\"samples\">" + samplesJson(report) +
         "</script>\n<script>" + kScript + "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace tl

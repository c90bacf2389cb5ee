#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

int pixelSize(float size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t nl = s.find('\n', start);
        out.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

} // namespace

void Text::relayout(Renderer& r, float scale, float w, float h) {
    Layout& L = layout_;
    L.text = text;
    L.fontSize = fontSize;
    L.minSize = minSize;
    L.lineSpacing = lineSpacing;
    L.scale = scale;
    L.w = w;
    L.h = h;
    L.bold = bold;
    L.wrap = wrap;
    L.bestFit = bestFit;
    L.lines.clear();
    L.widths.clear();

    auto measure = [&](const std::string& s, int px) -> float {
        if (s.empty()) return 0;
        return static_cast<float>(r.textWidth(s, px, bold)) / scale;
    };
    auto build = [&](float size, std::vector<std::string>& lines, std::vector<float>& widths) {
        lines.clear();
        widths.clear();
        const int px = pixelSize(size, scale);
        for (const std::string& para : splitLines(text)) {
            const float whole = measure(para, px);
            if (!wrap || whole <= w) {
                lines.push_back(para);
                widths.push_back(whole);
                continue;
            }
            std::string cur;
            float curW = 0;
            for (const std::string& word : splitWords(para)) {
                const std::string next = cur.empty() ? word : cur + " " + word;
                const float nw = measure(next, px);
                if (!cur.empty() && nw > w) {
                    lines.push_back(cur);
                    widths.push_back(curW);
                    cur = word;
                    curW = measure(word, px);
                } else {
                    cur = next;
                    curW = nw;
                }
            }
            lines.push_back(cur);
            widths.push_back(curW);
        }
    };
    // A line's height: "Ag"'s, or with a glyph of the CJK face (a taller
    // face) that glyph's beside it, as a line holding both is drawn.
    // The first glyph of three UTF-8 bytes or more (the CJK and Hangul
    // blocks lie there) stands for them.
    std::string probe = "Ag";
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0xe3) {
            size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xc0) == 0x80) ++n;
            probe += text.substr(i, n);
            break;
        }
    auto lineHeight = [&](float size) {
        const int px = pixelSize(size, scale);
        return static_cast<float>(r.textTexture(probe, px, bold).height) / scale;
    };

    float size = std::max(1.0f, fontSize);
    build(size, L.lines, L.widths);
    if (bestFit) {
        const float floor = std::clamp(minSize, 1.0f, size);
        for (int guard = 0; guard < 24 && size > floor; ++guard) {
            const float widest = L.widths.empty() ? 0 : *std::max_element(L.widths.begin(), L.widths.end());
            const float tall = static_cast<float>(L.lines.size()) * lineHeight(size) * lineSpacing;
            if (widest <= w && tall <= h) break;
            // Shrink towards the size that would fit, at least by one pixel.
            float ratio = 1;
            if (widest > w && widest > 0) ratio = std::min(ratio, w / widest);
            if (tall > h && tall > 0) ratio = std::min(ratio, std::sqrt(h / tall));
            const float next = std::max(floor, std::min(size * ratio, size - 1.0f / scale));
            size = std::floor(next * scale) / scale;
            if (size < floor) size = floor;
            build(size, L.lines, L.widths);
        }
    }
    L.size = size;
    L.px = pixelSize(size, scale);
    L.lineHeight = lineHeight(size) * lineSpacing;
}

void Text::drawUi(UiDraw& d) { place(d, true); }

void Text::measureUi(UiDraw& d) { place(d, false); }

void Text::place(UiDraw& d, bool paint) {
    const Color c = color_ * d.tint;
    drawn_.reset();
    if (text.empty()) {
        layout_ = Layout{};
        return;
    }
    const UiRect r = d.rect;
    const Layout& L = layout_;
    if (L.text != text || L.fontSize != fontSize || L.minSize != minSize || L.lineSpacing != lineSpacing || L.scale != d.scale ||
        L.w != r.w || L.h != r.h || L.bold != bold || L.wrap != wrap || L.bestFit != bestFit)
        relayout(d.renderer, d.scale, r.w, r.h);
    if (c.a <= 0) return;
    const int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
    const int col = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const float total = static_cast<float>(L.lines.size()) * L.lineHeight;
    float top = row == 0 ? r.y + r.h : row == 1 ? r.center().y + total / 2 : r.y + total;
    for (size_t i = 0; i < L.lines.size(); ++i) {
        const float lineTop = top - static_cast<float>(i) * L.lineHeight;
        if (L.lines[i].empty()) continue;
        auto tex = d.renderer.textTexture(L.lines[i], L.px, bold);
        if (!tex) continue;
        const float tw = static_cast<float>(tex.width) / d.scale, th = static_cast<float>(tex.height) / d.scale;
        const float x = col == 0 ? r.x : col == 1 ? r.center().x - tw / 2 : r.x + r.w - tw;
        // The texture's own height, centred in the (spaced) line.
        const float y = lineTop - (L.lineHeight + th) / 2;
        if (paint) d.quad(tex.id, {tex.width, tex.height}, nullptr, {x, y, tw, th}, c);
        const UiRect q{x, y, tw, th};
        if (!drawn_) {
            drawn_ = q;
        } else {
            const float x0 = std::min(drawn_->x, q.x), y0 = std::min(drawn_->y, q.y);
            const float x1 = std::max(drawn_->x + drawn_->w, q.x + q.w), y1 = std::max(drawn_->y + drawn_->h, q.y + q.h);
            drawn_ = UiRect{x0, y0, x1 - x0, y1 - y0};
        }
    }
}

std::string Text::describe() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Text size=%g ", static_cast<double>(fontSize));
    return buf + ("\"" + text + "\"");
}

void Text::setText(std::string t) {
    text = std::move(t);
    source = Strings::sourceOf(text);
}

void Text::retranslate(Node& root) {
    if (auto* t = root.getComponent<Text>(); t && !t->source.key.empty()) {
        const TextSource keep = t->source;
        t->text = Strings::render(keep);
        t->source = keep;
    }
    for (const auto& child : root.children()) retranslate(*child);
}

} // namespace engine

#pragma once
// A UI text label: UTF-8, a font size in UI units, colour, bold, one of
// nine alignments inside the node's rectangle, words wrapped to its width
// and, with bestFit, shrunk (down to minSize) until it fits. Lines are
// rendered by the platform's font at the canvas's pixel size and cached;
// the layout is worked out again only when the text, its settings or the
// rectangle change.

#include "engine/Strings.h"
#include "engine/ui/Graphic.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Text final : public Cloneable<Text, Graphic> {
public:
    enum class Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    Text() { raycastTarget = false; }
    // A text just looked up in the string table keeps where it came from.
    Text(std::string t, float size, Color c = Color::white(), bool b = false) : text(std::move(t)), fontSize(size), bold(b) {
        raycastTarget = false;
        color_ = c;
        source = Strings::sourceOf(text);
    }

    std::string text;
    float fontSize = 40;
    bool bold = false;
    Align alignment = Align::MiddleCenter;
    bool wrap = true;
    bool bestFit = false;
    float minSize = 10;
    float lineSpacing = 1.0f;
    // The string-table lookup that gave the text (empty key: not from the table).
    TextSource source;

    // Sets the text and where it came from (looked up as sourceOf does).
    void setText(std::string t);
    // Every label under root (active or not) that came from the table is
    // looked up again, in the language now set.
    static void retranslate(Node& root);

    // The size the last layout used (fontSize unless best fit shrank it)
    // and its lines; zero and empty before the first draw.
    float fittedSize() const { return layout_.size; }
    const std::vector<std::string>& lines() const { return layout_.lines; }
    // The box the last draw covered with glyphs, in the node's own units
    // (the measured text, not the label's rectangle); empty before a draw
    // and for an empty text.
    const std::optional<UiRect>& drawnRect() const { return drawn_; }

    void drawUi(UiDraw& d) override;
    void measureUi(UiDraw& d) override;
    const char* typeName() const override { return "Text"; }
    std::string describe() const override;

private:
    struct Layout {
        std::string text;
        float fontSize = 0, minSize = 0, lineSpacing = 0, scale = 0, w = 0, h = 0;
        bool bold = false, wrap = false, bestFit = false;
        float size = 0;
        int px = 0;
        std::vector<std::string> lines;
        std::vector<float> widths;  // UI units
        float lineHeight = 0;       // UI units
    };
    void relayout(Renderer& r, float scale, float w, float h);
    // Lays the lines out and works out the drawn box; paints them too when asked.
    void place(UiDraw& d, bool paint);
    Layout layout_;
    std::optional<UiRect> drawn_;
};

} // namespace engine

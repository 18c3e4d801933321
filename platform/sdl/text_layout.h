// Line breaking of rich text: runs of one colour and weight are cut into words and set on
// lines no wider than the label, breaking at spaces and at line feeds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace engine {

// One stretch of a run on one line, ready to be rendered in that run's colour and weight.
struct TextPiece {
    std::size_t run = 0;
    std::string text;
    int line = 0;
    int x = 0;      // from the start of the line, in pixels
    int width = 0;
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    std::vector<int> lineWidths;  // without trailing spaces
    int width = 0;                // of the widest line
    int lineCount() const { return static_cast<int>(lineWidths.size()); }
};

// Where an alignment puts text within its box, as a share of the free room: 0 at the left
// (or top), 0.5 in the middle, 1 at the right (or bottom).
float HorizontalShare(TextAlign align);
float VerticalShare(TextAlign align);

// Width in pixels of `text` set in regular or bold type.
using MeasureText = std::function<int(std::string_view text, bool bold)>;

// Lays the runs out on lines of at most `maxWidth` pixels (0 or less: no wrapping). A word
// wider than the line gets a line of its own and sticks out. Spaces at a line break are
// dropped; "\n" always starts a new line. Empty text gives no lines.
TextLayout LayOutText(const std::vector<TextRun>& runs, int maxWidth, const MeasureText& measure);

}  // namespace engine

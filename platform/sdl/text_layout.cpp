// Greedy line breaking of rich-text runs.
#include "platform/sdl/text_layout.h"

#include <algorithm>

namespace engine {
namespace {

// Cuts rich-text runs into word, space and line-feed tokens and sets them greedily on lines.
// LayOutText walks Tokenize's list once, asks LineBuilder for each width, and either adds the
// token at the pen or ends the line first. LineBuilder holds back the current line's items until
// EndLine, which writes them straight into the caller's TextLayout. A line therefore exists in the
// result only after EndLine, so the walk must finish with one more call.
enum class TokenKind { Word, Space, Break };

struct Token {
    TokenKind kind;
    std::size_t run;
    std::string text;
};

// Words, runs of spaces and line feeds, each within one run. A word that carries on in the
// next run (a colour change mid-word) becomes two tokens that break as one.
std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
    std::vector<Token> tokens;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& s = runs[r].text;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                tokens.push_back({TokenKind::Break, r, {}});
                ++i;
                continue;
            }
            // Only ' ' separates words; a tab or any other byte counts as part of a word. "ab  cd"
            // gives "ab", "  ", "cd".
            const bool space = s[i] == ' ';
            std::size_t j = i;
            while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
            tokens.push_back({space ? TokenKind::Space : TokenKind::Word, r, s.substr(i, j - i)});
            i = j;
        }
    }
    return tokens;
}

struct Item {
    std::size_t run;
    std::string text;
    int x;
    bool space;
};

// Keeps references to the runs, the measuring function and the result, so all three must outlive
// it.
class LineBuilder {
public:
    LineBuilder(const std::vector<TextRun>& runs, const MeasureText& measure, TextLayout& out)
        : runs_(runs), measure_(measure), out_(out) {}

    // The count covers words that measure 0 wide, which leave contentEnd_ at 0.
    bool hasWords() const { return contentEnd_ > 0 || wordCount_ > 0; }
    int Width(const Token& t) const { return measure_(t.text, runs_[t.run].bold); }
    int pen() const { return pen_; }

    void Add(const Token& t, int width) {
        items_.push_back({t.run, t.text, pen_, t.kind == TokenKind::Space});
        pen_ += width;
        if (t.kind == TokenKind::Word) {
            // Only words move the content end. With "ab" 20 wide and a space of 5, the pen stands
            // at 25 but the line's width stays 20.
            contentEnd_ = pen_;
            ++wordCount_;
        }
    }

    void EndLine() {
        // Trailing spaces are not drawn and do not count for alignment.
        while (!items_.empty() && items_.back().space) items_.pop_back();
        for (const Item& item : items_) {
            TextPiece* last = out_.pieces.empty() ? nullptr : &out_.pieces.back();
            // Neighbouring tokens of one run join into one piece. The line test keeps a run that
            // wraps from being joined across the break.
            if (last && last->line == line_ && last->run == item.run) {
                last->text += item.text;
                // Measured again as a whole, because the joined text need not be as wide as its
                // tokens added up. Positions and line widths still come from the token sums.
                last->width = measure_(last->text, runs_[last->run].bold);
            } else {
                out_.pieces.push_back({item.run, item.text, line_, item.x, 0});
                out_.pieces.back().width = measure_(item.text, runs_[item.run].bold);
            }
        }
        items_.clear();
        // A line without words gets an entry of width 0, so blank lines still count.
        out_.lineWidths.push_back(contentEnd_);
        out_.width = std::max(out_.width, contentEnd_);
        ++line_;
        pen_ = contentEnd_ = wordCount_ = 0;
    }

private:
    const std::vector<TextRun>& runs_;
    const MeasureText& measure_;
    TextLayout& out_;
    std::vector<Item> items_;
    int line_ = 0;
    int pen_ = 0;
    int contentEnd_ = 0;
    int wordCount_ = 0;
};

}  // namespace

float HorizontalShare(TextAlign a) {
    switch (a) {
        case TextAlign::TopLeft: case TextAlign::Left: case TextAlign::BottomLeft: return 0;
        case TextAlign::TopRight: case TextAlign::Right: case TextAlign::BottomRight: return 1;
        default: return 0.5f;
    }
}

float VerticalShare(TextAlign a) {
    switch (a) {
        case TextAlign::TopLeft: case TextAlign::Top: case TextAlign::TopRight: return 0;
        case TextAlign::BottomLeft: case TextAlign::Bottom: case TextAlign::BottomRight: return 1;
        default: return 0.5f;
    }
}

TextLayout LayOutText(const std::vector<TextRun>& runs, int maxWidth, const MeasureText& measure) {
    TextLayout layout;
    const std::vector<Token> tokens = Tokenize(runs);
    // Without this return the closing EndLine would report one blank line for empty text.
    if (tokens.empty()) return layout;
    LineBuilder line(runs, measure, layout);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Break) {
            // A line feed at the very end leaves a blank last line: "a\n" gives two lines.
            line.EndLine();
            continue;
        }
        const int width = line.Width(t);
        if (t.kind == TokenKind::Space) {
            // Spaces before a break end the old line and are dropped with its trailing space.
            line.Add(t, width);
            continue;
        }
        // The whole word, across runs, must fit; a word on an empty line always goes there.
        const bool continuesWord = i > 0 && tokens[i - 1].kind == TokenKind::Word;
        // With maxWidth 100, the pen at 60 and a word of two parts 30 and 20 wide, the end would
        // be 110, so the line ends before the first part. Leading spaces alone do not make a line
        // count as filled.
        if (!continuesWord && maxWidth > 0 && line.hasWords()) {
            int wordEnd = line.pen() + width;
            for (std::size_t j = i + 1; j < tokens.size() && tokens[j].kind == TokenKind::Word; ++j) {
                wordEnd += line.Width(tokens[j]);
            }
            if (wordEnd > maxWidth) line.EndLine();
        }
        line.Add(t, width);
    }
    line.EndLine();
    return layout;
}

}  // namespace engine

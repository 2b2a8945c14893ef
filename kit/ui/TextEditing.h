#pragma once

// Text layout for editing: where the caret goes and which offset a point is at, laid out as the graphics
// helpers lay out text for drawing. Offsets are UTF-16 code units; only kit/ui includes this.

#include "kit/foundation/TextRange.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Text.h"
#include "kit/ui/TextInput.h"

#include <string>
#include <vector>

namespace kit::detail {

// One line of wrapped text: where it starts in the text, how long it is, and its width.
struct EditLine {
    std::size_t start = 0;
    std::size_t length = 0;
    double width = 0;
    std::string text;
};

// The lines text breaks into at `maxWidth` (0: no wrapping; "\n" always breaks).
std::vector<EditLine> editLines(const std::string& text, const Font& font, double maxWidth);
// The x of the caret before `offset` within the line (from the line's start).
double caretOffset(const EditLine& line, const Font& font, std::size_t offset);
// The offset nearest to x within the line.
std::size_t offsetAt(const EditLine& line, const Font& font, double x);

// Where the caret at `offset` goes by `movement`; it stops at the text's ends.
std::size_t movedOffset(const std::string& text, std::size_t offset, TextMovement movement);
// The range a deletion removes: the selection, else from the caret to where `movement` takes it (empty at
// the text's end it moves to).
TextRange deletionRange(const std::string& text, TextRange selection, TextMovement movement);
// The word at `offset` (a double click's), or the run of spaces or punctuation there; empty in empty text.
TextRange wordRangeAt(const std::string& text, std::size_t offset);

} // namespace kit::detail

#pragma once

// Plain text pasted from another program, made a text shape: the same rules wherever text is
// pasted (a drawing, a symbol library).

#include "shapes/QVText.h"

#include <memory>
#include <string>

// The text in one style: a CR LF pair is one line break, a TAB a space.
CStyledText PastedStyledText(const std::string& text, const CStyledTextStyle& style);

// A text shape holding the styled text, framed 3 points around the box its lines measure.
std::unique_ptr<CQVText> FramedPastedText(const CStyledText& styled, const TextParams& params, const LongRect& lines);

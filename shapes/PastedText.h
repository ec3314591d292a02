#pragma once

// Plain text pasted from another program, made a text shape: the same rules wherever text is
// pasted (a drawing, a symbol library).

#include "shapes/QVText.h"

#include <memory>
#include <string>

// The UTF-8 text in one style, each character in a character set that holds it: a CR LF pair
// is one line break, a TAB a space.
CStyledText PastedStyledText(const std::string& utf8, const CStyledTextStyle& style);

// A text shape holding the styled text, its lines' top left corner at the given point, framed
// round its lines measured in points (as the text shape fits its box), at every zoom alike.
std::unique_ptr<CQVText> FramedPastedText(const CStyledText& styled, const TextParams& params,
                                          const LongPoint& linesTopLeft);

#pragma once

// A label's text broken into lines no wider than the width, for a language that writes words
// without spaces between them: a line may break at a space, and before or after any Japanese
// character. wxStaticText::Wrap breaks at spaces only, so a Japanese sentence stays one line.

#include <wx/string.h>

class wxWindow;

// The text with line feeds where it is broken, measured in the window's font.
wxString WrapLabelText(const wxWindow& window, const wxString& text, int width);

#pragma once

// Symbols and the clipboard. Copy offers a symbol as the program's shape list (which drawings
// and symbol libraries paste) and as a PNG picture for other programs. Paste makes a symbol of
// the first of: the shape list (several shapes become one group), a PNG picture (a bitmap of one
// point a pixel), an SVG drawing (drawn at its own size on white into such a bitmap) or text (a
// text shape framed 3 points around it). Every offer is untrusted: a
// damaged shape list or a picture whose header is out of bounds adds nothing.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CBitmap;
class CClipboard;
class CQVShape;
class CSymLibEntry;
class CSymbolLibraryDoc;

// The shape-list block of a symbol: its resolution code and scale index, its datum as the
// reference point, the library's fill entries it names, the shape and no links.
std::vector<std::uint8_t> MakeSymbolShapeList(CSymbolLibraryDoc& library, const CSymLibEntry& symbol);

// The symbol drawn at one pixel a point on white, its extents grown by the pen (and one pixel
// right and down); an empty bitmap when the shape has no size.
std::unique_ptr<CBitmap> MakeSymbolBitmap(CSymbolLibraryDoc& library, CQVShape& shape);

// Puts the symbol on the clipboard (shape list and picture). False, the clipboard untouched,
// when it cannot be opened or emptied.
bool CopySymbolToClipboard(CClipboard& clipboard, CSymbolLibraryDoc& library, const CSymLibEntry& symbol);

// Whether Paste has something to take.
bool CanPasteSymbol(const CClipboard& clipboard);

enum class SymbolPaste {
    Added,   // a new symbol, the library's current one
    Nothing, // the clipboard held nothing to take, or only dimension parts
    Refused, // the offer was damaged or too large; the library as it was
};

// Pastes the clipboard's first usable offer as a new symbol of the library. A symbol without a
// name is called NewSymbol-nnnn after the number of symbols; the library is marked modified.
SymbolPaste PasteSymbolFromClipboard(CClipboard& clipboard, CSymbolLibraryDoc& library);

// The parts of Paste, each adding at most one symbol.
SymbolPaste PasteShapeList(CSymbolLibraryDoc& library, std::span<const std::uint8_t> bytes);
SymbolPaste PastePicture(CSymbolLibraryDoc& library, std::span<const std::uint8_t> bytes);
// An SVG drawing without a usable size of its own (none, 0, negative, or more pixels than a
// pasted picture may have) or that cannot be read is refused.
SymbolPaste PasteSvg(CSymbolLibraryDoc& library, std::span<const std::uint8_t> bytes);
// Text in the edition's code page; tabs become spaces and CR LF a line break.
SymbolPaste PasteText(CSymbolLibraryDoc& library, const std::string& text);

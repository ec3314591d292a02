#pragma once

// What Align Again repeats: the alignment mode and which point of each selected shape and of
// the reference is aligned. One set for the whole program, shared by every drawing window,
// kept while the program runs and never stored.

// Side masks: the datum, or edges (top and bottom together: the vertical centre; left and
// right together: the horizontal centre).
constexpr int kAlignDatum = 0x01;
constexpr int kAlignTop = 0x02;
constexpr int kAlignLeft = 0x04;
constexpr int kAlignBottom = 0x08;
constexpr int kAlignRight = 0x10;
constexpr int kAlignEdges = 0x1E;

enum AlignMode { kAlignNone = 0, kAlignToObject = 1, kAlignToPoint = 2, kAlignToGrid = 3 };

struct AlignmentSettings {
    int mode = kAlignNone;
    int selected = 0;  // the selected shapes' side mask
    int reference = 0; // the reference object's side mask
    bool operator==(const AlignmentSettings&) const = default;
};

// The settings Align Again uses.
AlignmentSettings& CurrentAlignment();
// An align tool's one-off alignment: the current settings are kept aside (replacing any kept
// before) and the tool's installed; PutBackAlignment restores the kept ones, if any.
void UseAlignmentOnce(const AlignmentSettings& once);
void PutBackAlignment();

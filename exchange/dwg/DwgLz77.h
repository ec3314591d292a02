#pragma once

// The compression of R2004 and later DWG pages: literal runs and back references into the
// output (a reference may be longer than its distance and then repeats what it copies). A page
// decompresses to exactly the size its container declares.

#include <cstddef>
#include <cstdint>

// Decompresses in[0, inSize) into out[0, outSize), filling it exactly. Every opcode is checked
// against the input left, every back reference against the output written so far and the
// room left. Throws "The DWG file is damaged near byte N." (N = inputOffset + the input
// position) for a stream that is cut, reaches back before the start, would write past
// outSize, or ends before filling it.
void DwgLz77Decompress(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                       std::uint64_t inputOffset);

// The compression of R2007 files (header, maps and pages): literal runs whose bytes are stored
// in a shuffled order, each followed by back references in four instruction forms. Checked and
// reported as DwgLz77Decompress is.
void DwgLz77R2007Decompress(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                            std::size_t outSize, std::uint64_t inputOffset);

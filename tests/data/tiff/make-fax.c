/* Writes a one-bit image twice: Modified Huffman (compression 2, which tiffcp cannot write) and
 * uncompressed. Usage: make-fax WIDTH HEIGHT RLE.tif RAW.tif
 * The rows mix short runs with runs long enough to need make-up codes, the extended ones
 * (1792 and more) included when the width allows. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tiffio.h>

static int write_image(const char* path, int width, int height, const unsigned char* rows, int compression)
{
    TIFF* tif = TIFFOpen(path, "w");
    if (!tif)
        return 1;
    int stride = (width + 7) / 8;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    for (int y = 0; y < height; ++y)
        if (TIFFWriteScanline(tif, (void*)(rows + (size_t)y * stride), y, 0) < 0)
            return 1;
    TIFFClose(tif);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    int width = atoi(argv[1]), height = atoi(argv[2]);
    int stride = (width + 7) / 8;
    unsigned char* rows = calloc((size_t)stride * height, 1);
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = rows + (size_t)y * stride;
        int x = 0, black = 0;
        while (x < width) {
            seed = seed * 1103515245u + 12345u;
            unsigned r = (seed >> 8) % 100;
            /* mostly short runs, some long ones, now and then a very long one */
            int run = r < 70 ? (int)(seed >> 16) % 64 : r < 95 ? 64 + (int)(seed >> 12) % 1700
                                                                : 1700 + (int)(seed >> 12) % 900;
            if (y == 0)
                run = width; /* a blank row: one long white run */
            if (run > width - x)
                run = width - x;
            if (black) /* white is zero in a min-is-white image */
                for (int i = x; i < x + run; ++i)
                    row[i >> 3] |= (unsigned char)(0x80 >> (i & 7));
            x += run;
            black = !black;
        }
    }
    if (write_image(argv[3], width, height, rows, COMPRESSION_CCITTRLE) ||
        write_image(argv[4], width, height, rows, COMPRESSION_NONE))
        return 1;
    free(rows);
    return 0;
}

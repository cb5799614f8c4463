// ImageEntry: one decoded skin image, and LoadImageEntry, which makes one
// (Windows only: the pixels live in a GDI DIB section).
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/core/ui_string.h"
#include "ui/skin/image_scale.h"

namespace SkinUI {

// A 32-bit top-down DIB section holding premultiplied BGRA pixels. Deleting
// the entry deletes the bitmap (and with it its pixels) and the pixel copy.
struct ImageEntry {
    ImageEntry() = default;
    ImageEntry(const ImageEntry&) = delete;
    ImageEntry& operator=(const ImageEntry&) = delete;
    ~ImageEntry();

    HBITMAP bitmap = nullptr;    // owned
    uint8_t* bits = nullptr;     // the DIB's pixels: width * height * 4 bytes
    uint8_t* srcBits = nullptr;  // owned copy of the pixels for HSL adjustment, or null
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = true;
    bool useHSL = false;
    UiString resType;   // resource type the image came from; empty for files
    uint32_t mask = 0;  // colour made transparent at load; 0 for none
    // The DPI the pixels are drawn for: width and height are the image's 1x
    // size times dpi / 96. Values a skin writes in image pixels (source
    // rectangles, nine-grid corners) are 1x values and are multiplied by the
    // same scale where the painter reads them.
    int dpi = kImageBaseDpi;
};

// Loads an image. With a resource type, name is the resource name (an integer
// resource made with MAKEINTRESOURCEW for numeric ids) in the resource module
// and no other source is tried. Without one, the image comes from the skin
// folder or the skin archive, falling back to name as a path of its own.
// Pixels equal to mask after premultiplication become transparent. Returns a
// new entry the caller owns, or null.
//
// At a DPI other than 96 a file image comes from the art set nearest to it
// (ImageSetsForDpi: "png/a@2x.png" for "png/a.png" at 192) and is resampled
// to the DPI's size when the set is drawn at another scale; a resource image
// or one without larger art is resampled from what there is. The entry's
// dpi is the DPI asked for.
ImageEntry* LoadImageEntry(const UiChar* name, const UiChar* resourceType, uint32_t mask,
                           int dpi = kImageBaseDpi);

// Makes an entry from image bytes in memory (the decoding step of
// LoadImageEntry): art drawn at setPercent of 1x, brought to dpi.
ImageEntry* MakeImageEntry(const void* bytes, size_t length, uint32_t mask, int setPercent = 100,
                           int dpi = kImageBaseDpi);

}  // namespace SkinUI

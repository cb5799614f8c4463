/*
 * Turns encoded image bytes, read from a module resource or from a skin file, into a 32-bit DIB
 * section of premultiplied BGRA pixels sized for a DPI. LoadImageEntry finds the bytes, trying the
 * art sets in the order ImageSetsForDpi gives. MakeImageEntry decodes them, computes the target
 * size and converts the pixels, resampling only when that size differs from the decoded one.
 */
#include "ui/skin/image_entry.h"

#include <memory>
#include <vector>

#include "ui/skin/image_resample.h"
#include "ui/skin/skin_image_pixels.h"
#include "ui/skin/skin_sources.h"

namespace SkinUI {

// DeleteObject on a DIB section frees the memory that bits points into, so bits is unusable once
// the entry is gone.
ImageEntry::~ImageEntry() {
    if (bitmap != nullptr) DeleteObject(bitmap);
    delete[] srcBits;
}

namespace {

// Copies the whole resource into bytes; a resource that is missing, cannot be loaded or locked, or
// is empty gives false.
bool ReadResourceBytes(const UiChar* name, const UiChar* type, std::vector<unsigned char>* bytes) {
    HMODULE module = static_cast<HMODULE>(SkinSources::ResourceModule());
    HRSRC resource = FindResourceW(module, name, type);
    if (resource == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, resource);
    DWORD size = SizeofResource(module, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr || size == 0) return false;
    const unsigned char* b = static_cast<const unsigned char*>(data);
    bytes->assign(b, b + size);
    return true;
}

}  // namespace

ImageEntry* MakeImageEntry(const void* bytes, size_t length, uint32_t mask, int setPercent, int dpi) {
    RgbaImage image;
    if (!DecodeImageRgba(bytes, length, &image)) return nullptr;
    if (dpi <= 0) dpi = kImageBaseDpi;
    // Each side goes back to its 1x size and is then scaled to dpi: a 300-pixel side from the 150
    // % set is 200 at 1x and 250 at 120 DPI.
    const int width = ImageSideAtDpi(image.width, setPercent, dpi);
    const int height = ImageSideAtDpi(image.height, setPercent, dpi);
    if (ImagePixelBytes(width, height) == 0) return nullptr;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(ImagePixelBytes(width, height));
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Both the handle and the pixel pointer are required; a handle that came without pixels is
    // deleted before giving up.
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        return nullptr;
    }
    const size_t pixels = size_t(image.width) * size_t(image.height);
    // At the decoded size the conversion writes straight into the DIB; otherwise it writes a
    // temporary buffer that is then resampled into it.
    if (width == image.width && height == image.height) {
        ConvertToPremultipliedBgra(image.rgba.get(), pixels, mask, static_cast<unsigned char*>(bits));
    } else {
        // The mask keys the pixels as drawn; resampling the premultiplied
        // result then averages without fringes.
        std::vector<unsigned char> drawn(pixels * 4);
        ConvertToPremultipliedBgra(image.rgba.get(), pixels, mask, drawn.data());
        ResamplePremultiplied(drawn.data(), image.width, image.height, static_cast<uint8_t*>(bits), width,
                              height);
    }

    ImageEntry* entry = new ImageEntry();
    entry->bitmap = bitmap;
    entry->bits = static_cast<uint8_t*>(bits);
    entry->width = width;
    entry->height = height;
    entry->dpi = dpi;
    return entry;
}

ImageEntry* LoadImageEntry(const UiChar* name, const UiChar* resourceType, uint32_t mask, int dpi) {
    if (name == nullptr) return nullptr;
    std::vector<unsigned char> bytes;
    if (resourceType != nullptr) {
        if (!ReadResourceBytes(name, resourceType, &bytes)) return nullptr;
        // Resource images are treated as 1x art, so they are scaled by dpi alone.
        return MakeImageEntry(bytes.data(), bytes.size(), mask, 100, dpi);
    }
    for (const ImageSet& set : ImageSetsForDpi(dpi)) {
        const UiString file = ImageSetFileName(name, set);
        // The first file that can be read, from the skin sources or else as a plain path, decides:
        // if it fails to decode, null is returned and no further set is tried.
        if (ReadSkinFile(file, 0, &bytes) == SkinFileStatus::kOk ||
            ReadFileBytes(file, 0, &bytes) == SkinFileStatus::kOk) {
            return MakeImageEntry(bytes.data(), bytes.size(), mask, set.percent, dpi);
        }
    }
    return nullptr;
}

}  // namespace SkinUI

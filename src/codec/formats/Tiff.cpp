// TIFF through libtiff, read and written in memory; the orientation tag is applied on load.
#include "codec/BlockAverager.h"
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tiffio.h>

namespace slidecaster::formats {

namespace {

// A file in memory: a read-only view, or a growing buffer for writing.
struct MemoryFile {
    // The source bytes when reading; left empty when writing.
    std::span<const uint8_t> input;
    // Non-null means writing: Read then refuses, and Size reports this buffer's length.
    std::vector<uint8_t>* output = nullptr;
    // One cursor shared by Read, Write and Seek.
    uint64_t position = 0;

    uint64_t Size() const { return output ? output->size() : input.size(); }
};

// libtiff's read callback copies up to length bytes from the cursor and returns how many it
// copied. Reading 100 bytes at position 950 of a 1000-byte input yields 50. It returns 0 for a
// writer, for a negative length, or when the cursor is at or past the end.
tmsize_t Read(thandle_t handle, void* target, tmsize_t length)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (file->output || length < 0 || file->position >= file->input.size())
        return 0;
    const auto count = std::min<uint64_t>(static_cast<uint64_t>(length), file->input.size() - file->position);
    std::memcpy(target, file->input.data() + file->position, count);
    file->position += count;
    return static_cast<tmsize_t>(count);
}

// libtiff's write callback grows the buffer to cover the written range, so a write after seeking
// past the end leaves the gap zero-filled by resize. It returns length on success.
tmsize_t Write(thandle_t handle, void* source, tmsize_t length)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (!file->output || length < 0)
        return 0;
    const uint64_t end = file->position + static_cast<uint64_t>(length);
    if (end > file->output->size())
        file->output->resize(end);
    std::memcpy(file->output->data() + file->position, source, static_cast<size_t>(length));
    file->position = end;
    return length;
}

// Moves the cursor with no bounds check: a cursor past the end makes Read return 0 and Write
// extend the buffer. SEEK_SET, and any whence other than SEEK_CUR or SEEK_END, counts from 0.
toff_t Seek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    uint64_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->Size() : 0;
    file->position = base + offset;
    return file->position;
}

// There is nothing to release, because the memory belongs to the caller's MemoryFile.
int Close(thandle_t)
{
    return 0;
}
toff_t Size(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle)->Size();
}
// Reports that no mapping is available, so libtiff reads through Read.
int Map(thandle_t, void**, toff_t*)
{
    return 0;
}
void Unmap(thandle_t, void*, toff_t) { }
// Installed below as both the error handler and the warning handler; it ignores the message.
int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// Deleter that lets TiffHandle call TIFFClose when it goes out of scope.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Opens libtiff on file through the callbacks above, with silent handlers and a 1 GiB cap on any
// single allocation. The handle keeps a pointer to file, so file must outlive it. Returns null
// when allocating the options or opening fails.
TiffHandle Open(MemoryFile& file, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(1) << 30);
    TIFF* tiff
        = TIFFClientOpenExt("memory", mode, &file, Read, Write, Seek, Close, Size, Map, Unmap, options);
    // The options are freed whether or not the open succeeded.
    TIFFOpenOptionsFree(options);
    return TiffHandle(tiff);
}

} // namespace

// Decodes the first image directory into a 24-bit image, with alpha when the first extra sample is
// alpha, then turns the result by the orientation tag.
bool DecodeTiff(std::span<const uint8_t> data, RasterImage& image)
{
    // Declared before tiff, so it is destroyed after the handle that reads from it.
    MemoryFile file { data, nullptr, 0 };
    // The "m" flag keeps libtiff from trying to memory-map the file.
    TiffHandle tiff = Open(file, "rm");
    if (!tiff)
        return false;
    uint32_t width = 0, height = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // A file without the tag keeps top-left orientation, libtiff's default.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    if (!DimensionsAcceptable(width, height))
        return false;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    // Only the first extra sample decides about alpha; associated and unassociated alpha both
    // count.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    const bool alpha = extraCount > 0 && extraTypes
        && (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA);

    // 8-bit RGB(A) strips, what we write ourselves: read as stored, keeping unassociated alpha exact.
    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
    const bool straightAlpha = alpha && extraTypes[0] == EXTRASAMPLE_UNASSALPHA;
    // Tiled or planar files, depths other than 8 bits, other photometric types, and four-sample
    // files with associated alpha all take the general RGBA reader below instead.
    if (!TIFFIsTiled(tiff.get()) && bits == 8 && photometric == PHOTOMETRIC_RGB
        && planar == PLANARCONFIG_CONTIG && (samples == 3 || (samples == 4 && straightAlpha))) {
        const tmsize_t lineBytes = TIFFScanlineSize(tiff.get());
        // Guards the per-pixel reads below: a scanline shorter than width times samples would let
        // them run past the end of line.
        if (lineBytes < static_cast<tmsize_t>(width) * samples)
            return false;
        std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
        if (!image.Create(static_cast<int>(width), static_cast<int>(height), 24, ImageType::Tiff))
            return false;
        if (samples == 4)
            image.AlphaCreate();
        for (uint32_t row = 0; row < height; ++row) {
            if (TIFFReadScanline(tiff.get(), line.data(), row, 0) < 0)
                return false;
            // File row 0 is the top row and goes to y = height - 1, so the image holds its rows
            // bottom first.
            const int y = static_cast<int>(height - 1 - row);
            uint8_t* out = image.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* p = line.data() + static_cast<size_t>(x) * samples;
                // Samples arrive as red, green, blue and are stored in reverse order.
                out[3 * x] = p[2];
                out[3 * x + 1] = p[1];
                out[3 * x + 2] = p[0];
                if (samples == 4)
                    image.AlphaRow(y)[x] = p[3];
            }
        }
        // Applied once all rows are in place, so it turns the picture as stored.
        image.ApplyOrientation(orientation);
        return true;
    }

    char message[1024] = {};
    // Rejects sample layouts and photometric types that the RGBA reader cannot convert.
    if (!TIFFRGBAImageOK(tiff.get(), message))
        return false;
    TIFFRGBAImage reader {};
    if (!TIFFRGBAImageBegin(&reader, tiff.get(), 1, message))
        return false;
    // We turn the picture ourselves (libtiff does not transpose), so read it as stored, bottom row first.
    reader.orientation = ORIENTATION_TOPLEFT;
    reader.req_orientation = ORIENTATION_BOTLEFT;
    // One packed word a pixel for the whole image.
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    const bool read = TIFFRGBAImageGet(&reader, raster.data(), width, height) != 0;
    // Ends the reader before any return, so its buffers are released on both the success and
    // failure paths.
    TIFFRGBAImageEnd(&reader);
    if (!read || !image.Create(static_cast<int>(width), static_cast<int>(height), 24, ImageType::Tiff))
        return false;
    if (alpha)
        image.AlphaCreate();
    // Raster row y maps straight to image row y, because the reader was asked for bottom-left
    // order.
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* out = image.Row(static_cast<int>(y));
        const uint32_t* in = raster.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t r = TIFFGetR(in[x]), g = TIFFGetG(in[x]), b = TIFFGetB(in[x]);
            if (alpha) {
                // libtiff hands out premultiplied colours.
                const uint32_t a = TIFFGetA(in[x]);
                // Undoes premultiplication, rounding to nearest and capping at 255: r 64 with a
                // 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 and alpha 255 leave the colour as
                // it is.
                if (a > 0 && a < 255) {
                    r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
                    g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                    b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
                }
                image.AlphaSet(static_cast<int>(x), static_cast<int>(y), static_cast<uint8_t>(a));
            }
            out[3 * x] = static_cast<uint8_t>(b);
            out[3 * x + 1] = static_cast<uint8_t>(g);
            out[3 * x + 2] = static_cast<uint8_t>(r);
        }
    }
    image.ApplyOrientation(orientation);
    return true;
}

namespace {

// The rows read at once: a strip or a row of tiles, so libtiff decodes each of them once, within
// a bound on the band's buffer.
uint32_t BandRows(TIFF* tiff, uint32_t width, uint32_t height)
{
    uint32_t rows = 0;
    if (TIFFIsTiled(tiff))
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &rows);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    // Caps a band at 64 MiB of four-byte pixels; width 4000 allows 67108864 / 16000 = 4194 rows.
    // The strip or tile height is then clamped between 1 and the smaller of that cap and the image
    // height, so a tile height left at 0 gives one row.
    constexpr uint64_t kMaxBandBytes = uint64_t(64) << 20;
    const uint64_t fitting = std::max<uint64_t>(1, kMaxBandBytes / (uint64_t(width) * 4));
    return static_cast<uint32_t>(std::clamp<uint64_t>(rows, 1, std::min<uint64_t>(fitting, height)));
}

} // namespace

// Reduces a file on disk by factor through BlockAverager, band by band, so the full-size raster is
// never held at once. The result is top row first and not yet turned.
bool DecodeTiffReduced(const std::filesystem::path& path, int factor, ReducedPicture& out)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    // A lower cap on single allocations (256 MiB) than the in-memory decoder uses.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(256) << 20);
    const TiffHandle tiff(TIFFOpenExt(path.c_str(), "r", options));
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return false;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (!ReductionAcceptable(width, height, factor))
        return false;
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff.get(), message))
        return false;
    TIFFRGBAImage reader {};
    if (!TIFFRGBAImageBegin(&reader, tiff.get(), 1, message))
        return false;
    // As stored, top row first: the caller turns the picture by its orientation.
    reader.orientation = ORIENTATION_TOPLEFT;
    reader.req_orientation = ORIENTATION_TOPLEFT;
    // band rows of packed pixels make up the only raster buffer.
    const uint32_t band = BandRows(tiff.get(), width, height);
    std::vector<uint32_t> raster(static_cast<size_t>(width) * band);
    BlockAverager blocks(static_cast<int>(width), static_cast<int>(height), factor, false);
    bool read = true;
    // Each band is read starting at row top through row_offset. The loop stops at the first failed
    // read, and a failed band adds no rows.
    for (uint32_t top = 0; top < height && read; top += band) {
        // The last band may be shorter: height 1000 with bands of 300 gives 300, 300, 300 and 100
        // rows.
        const uint32_t rows = std::min(band, height - top);
        reader.row_offset = static_cast<int>(top);
        read = TIFFRGBAImageGet(&reader, raster.data(), width, rows) != 0;
        for (uint32_t r = 0; r < rows && read; ++r)
            blocks.AddPremultipliedAbgr(static_cast<int>(top + r), static_cast<int>(width),
                raster.data() + static_cast<size_t>(r) * width);
    }
    TIFFRGBAImageEnd(&reader);
    if (!read)
        return false;
    out.width = blocks.ReducedWidth();
    out.height = blocks.ReducedHeight();
    out.pixels = blocks.Finish();
    return true;
}

// Encodes to an LZW-compressed TIFF in memory, written top row first. Palette images keep their
// palette unless they carry alpha.
bool EncodeTiff(const RasterImage& source, std::vector<uint8_t>& out)
{
    RasterImage converted;
    const RasterImage* image = &source;
    // A palette image is written with a single sample a pixel, leaving no room for alpha, so
    // palette images with alpha are written as true colour from a converted copy.
    if (source.Bpp() <= 8 && source.HasAlpha()) {
        converted = source;
        if (!converted.ConvertToTrueColor())
            return false;
        image = &converted;
    }
    const int width = image->Width(), height = image->Height();
    const bool paletted = image->Bpp() <= 8;
    const bool alpha = image->HasAlpha();
    // One index sample for palette images; otherwise three RGB samples, plus one for alpha.
    const int samples = paletted ? 1 : alpha ? 4 : 3;
    std::vector<uint8_t> file;
    {
        // The braces close the handle, which finishes libtiff's writes into file, before file is
        // moved to out. memory is declared first so it outlives the handle.
        MemoryFile memory { {}, &file, 0 };
        TiffHandle tiff = Open(memory, "w");
        if (!tiff)
            return false;
        TIFF* t = tiff.get();
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
        // Palette images keep their stored bit depth; all others use 8 bits a sample.
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(paletted ? image->Bpp() : 8));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(samples));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, paletted ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
        // Passing 0 lets libtiff choose the strip height.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        std::vector<uint16_t> red, green, blue;
        if (paletted) {
            for (const PixelColor& c : image->Palette()) {
                // Scales 8-bit channels to libtiff's 16-bit colour map: 255 * 257 = 65535 and 128
                // * 257 = 32896.
                red.push_back(static_cast<uint16_t>(c.red * 257));
                green.push_back(static_cast<uint16_t>(c.green * 257));
                blue.push_back(static_cast<uint16_t>(c.blue * 257));
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        } else {
            // Horizontal differencing is set only for RGB data.
            TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
            if (alpha) {
                // Marked as unassociated alpha, so straight colour is written and DecodeTiff's
                // fast path reads it back unchanged.
                const uint16_t extra[1] = { EXTRASAMPLE_UNASSALPHA };
                TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
            }
        }
        // Sized for either branch: packed samples for RGB rows, or the Stride bytes copied from a
        // palette row.
        std::vector<uint8_t> line(static_cast<size_t>(width) * samples + image->Stride());
        for (int row = 0; row < height; ++row) {
            // Scanline 0 is the top row, which is image row height - 1.
            const int y = height - 1 - row;
            const uint8_t* in = image->Row(y);
            if (paletted) {
                // Palette rows are copied as stored, with their packing and padding.
                std::copy(in, in + image->Stride(), line.begin());
            } else {
                for (int x = 0; x < width; ++x) {
                    uint8_t* p = line.data() + static_cast<size_t>(x) * samples;
                    p[0] = in[3 * x + 2];
                    p[1] = in[3 * x + 1];
                    p[2] = in[3 * x];
                    if (alpha)
                        p[3] = image->AlphaRow(y)[x];
                }
            }
            if (TIFFWriteScanline(t, line.data(), static_cast<uint32_t>(row), 0) < 0)
                return false;
        }
        // A failed flush is reported as failure; otherwise file holds the finished data once the
        // handle closes.
        if (!TIFFFlush(t))
            return false;
    }
    out = std::move(file);
    return true;
}

} // namespace slidecaster::formats

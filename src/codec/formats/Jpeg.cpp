// JPEG through libjpeg-turbo; the EXIF orientation is applied on load, and saved files carry no EXIF.
#include "codec/ByteReader.h"
#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t first.
#include <jerror.h>
#include <jpeglib.h>

namespace slidecaster::formats {

namespace {

constexpr int kQuality = 90;

// libjpeg reports fatal errors through error_exit, which must not return: we jump back to the
// setjmp in the calling function. No C++ object with a destructor lives between the two.
struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated = false;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    // The cast works because the libjpeg manager is the first member of ErrorManager, and
    // info->err points at it.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    // A negative level is a warning. Only the premature end-of-data warning is recorded; every
    // other message is dropped without output.
    if (level < 0 && errors->manager.msg_code == JWRN_JPEG_EOF)
        errors->truncated = true;
}

void InstallErrorManager(ErrorManager& errors)
{
    // The standard handlers are filled in first, and then the two that must not print or exit are
    // replaced.
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnError;
    errors.manager.emit_message = OnMessage;
}

} // namespace

int ExifOrientation(std::span<const uint8_t> app1)
{
    static constexpr uint8_t signature[6] = { 'E', 'x', 'i', 'f', 0, 0 };
    // Anything that is not an EXIF block with a full 8-byte TIFF header counts as orientation 1,
    // which means no change.
    if (app1.size() < 14 || !std::equal(signature, signature + 6, app1.begin()))
        return 1;
    // TIFF offsets are relative to the byte-order mark, so reading starts there and Seek(ifd) can
    // use the offset as stored.
    ByteReader in(app1.subspan(6));
    const uint16_t order = in.U16be();
    // Both marks read the same in either byte order: 0x4949 is little-endian and 0x4D4D is
    // big-endian.
    const bool little = order == 0x4949;
    if (!little && order != 0x4D4D)
        return 1;
    auto u16 = [&] { return little ? in.U16le() : in.U16be(); };
    auto u32 = [&] { return little ? in.U32le() : in.U32be(); };
    if (u16() != 42)
        return 1;
    const uint32_t ifd = u32();
    if (!in.Ok() || !in.Seek(ifd))
        return 1;
    const uint16_t entries = u16();
    // Each entry is 12 bytes: tag, type, count, then a 4-byte value field. A SHORT value sits in
    // its first two bytes whatever the byte order, so the last two bytes are skipped.
    for (int i = 0; i < entries && in.Ok(); ++i) {
        const uint16_t tag = u16();
        const uint16_t type = u16();
        u32(); // count
        const uint16_t value = u16();
        u16();
        // Tag 0x0112 of type SHORT is the orientation. Values outside 1 to 8 fall back to 1.
        if (in.Ok() && tag == 0x0112 && type == 3)
            return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

bool DecodeJpeg(std::span<const uint8_t> data, RasterImage& image)
{
    if (data.size() < 4)
        return false;
    jpeg_decompress_struct info {};
    ErrorManager errors;
    std::vector<uint8_t> scratch;
    volatile int orientation = 1;
    InstallErrorManager(errors);
    info.err = &errors.manager;
    // Any fatal libjpeg error raised by the calls below comes back here through OnError, and the
    // decompressor is freed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    // EXIF lives in APP1, so those markers are kept in full for reading after the header.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    // The size is checked before jpeg_start_decompress allocates anything for the picture.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK
        || !DimensionsAcceptable(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The first APP1 block that gives an orientation other than 1 decides. Other APP1 blocks yield
    // 1 and do not stop the search.
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1) {
            orientation = ExifOrientation({ marker->data, marker->data_length });
            if (orientation != 1)
                break;
        }
    }
    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Grey stays one channel, and libjpeg-turbo writes colour straight in BGR order. CMYK is read
    // raw and converted below, because libjpeg has no CMYK-to-RGB conversion.
    info.out_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    if (!image.Create(width, height, gray ? 8 : 24, ImageType::Jpeg)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (cmyk)
        scratch.resize(static_cast<size_t>(width) * 4);
    while (info.output_scanline < info.output_height) {
        // Scanlines arrive top-down, and each one is written to row height - 1 - scanline.
        uint8_t* row = image.Row(height - 1 - static_cast<int>(info.output_scanline));
        JSAMPROW target = cmyk ? scratch.data() : row;
        // A short read stops the loop, and the completeness check below then fails the decode.
        if (jpeg_read_scanlines(&info, &target, 1) != 1)
            break;
        if (cmyk) {
            // Adobe writers store the inks inverted.
            const bool inverted = info.saw_Adobe_marker;
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &scratch[4 * static_cast<size_t>(x)];
                int c = p[0], m = p[1], y = p[2], k = p[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                // After the flip, each channel is the amount of white, so red = c*k/255: c = 255
                // with k = 128 gives red 128. Results are stored blue, green, red.
                row[3 * x] = static_cast<uint8_t>(y * k / 255);
                row[3 * x + 1] = static_cast<uint8_t>(m * k / 255);
                row[3 * x + 2] = static_cast<uint8_t>(c * k / 255);
            }
        }
    }
    // libjpeg pads data that ends early and only warns, so the warning flag is needed as well as
    // the line count.
    const bool complete = info.output_scanline == info.output_height && !errors.truncated;
    // Aborting rather than finishing ends the decompressor whether or not every line was read.
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (!complete)
        return false;
    image.ApplyOrientation(orientation);
    return true;
}

namespace {

// What the compressor needs, kept in memory the longjmp cannot clobber.
struct CompressJob {
    const RasterImage* image = nullptr;
    bool gray = false;
    std::vector<uint8_t>* out = nullptr;
};

bool Compress(CompressJob& job)
{
    const int width = job.image->Width(), height = job.image->Height();
    // Holds one grey line, with one byte per pixel.
    std::vector<uint8_t> scratch(static_cast<size_t>(width));
    jpeg_compress_struct info {};
    ErrorManager errors;
    // jpeg_mem_dest allocates and grows this buffer, so it is released with free on both the error
    // path and the success path.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    InstallErrorManager(errors);
    info.err = &errors.manager;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = job.gray ? 1 : 3;
    // These fields must be set before jpeg_set_defaults, which picks its defaults from
    // in_color_space.
    info.in_color_space = job.gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Lines are fed top-down, so the first scanline is row height - 1.
        const int y = height - 1 - static_cast<int>(info.next_scanline);
        JSAMPROW row;
        if (job.gray) {
            for (int x = 0; x < width; ++x)
                scratch[x] = job.image->Palette()[job.image->GetPixelIndex(x, y)].green;
            row = scratch.data();
        } else {
            // libjpeg takes non-const rows but only reads them.
            row = const_cast<uint8_t*>(job.image->Row(y));
        }
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    job.out->assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

} // namespace

bool EncodeJpeg(const RasterImage& source, std::vector<uint8_t>& out)
{
    CompressJob job;
    // A paletted picture with a grey palette is written as a one-channel JPEG. Any other paletted
    // picture is first converted to true colour in a copy, leaving the source unchanged.
    job.gray = source.Bpp() <= 8 && source.IsGrayPalette();
    RasterImage converted;
    job.image = &source;
    if (source.Bpp() <= 8 && !job.gray) {
        converted = source;
        if (!converted.ConvertToTrueColor())
            return false;
        job.image = &converted;
    }
    job.out = &out;
    return Compress(job);
}

} // namespace slidecaster::formats

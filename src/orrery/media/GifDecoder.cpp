#include "orrery/media/GifDecoder.h"

#include "orrery/node/System.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace orrery {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;
constexpr int kMaxMinimumCodeSize = kMaxCodeBits - 1;

constexpr unsigned char kColourTableFlag = 0x80;
constexpr unsigned char kInterlaceFlag = 0x40;
constexpr unsigned char kGraphicControlLabel = 0xF9;

void report(const char* format, ...) ORRERY_PRINTF_FORMAT(1, 2);

void report(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    systemServices->error("Image reader: %s\n", text);
}

// Sequential reads from the file image. A short read consumes what is left, as a
// read from a stream at its end would.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const unsigned char> data) : data_(data) {}

    bool read(unsigned char* out, std::size_t count)
    {
        if (data_.size() - position_ < count) {
            position_ = data_.size();
            return false;
        }
        std::memcpy(out, data_.data() + position_, count);
        position_ += count;
        return true;
    }

    bool readByte(unsigned char& out) { return read(&out, 1); }

private:
    std::span<const unsigned char> data_;
    std::size_t position_ = 0;
};

// Reads the chain of data sub-blocks (a length byte, then that many bytes) that
// extensions and image data are made of.
class SubBlockReader {
public:
    explicit SubBlockReader(ByteCursor& cursor) : cursor_(cursor) {}

    // Reads one sub-block into `buffer` (256 bytes). Returns its length, 0 for the
    // terminating empty block, or -1 when the file ends first.
    int read(unsigned char* buffer)
    {
        unsigned char count = 0;
        if (!cursor_.readByte(count)) {
            report("error in getting DataBlock size");
            return -1;
        }
        if (count != 0 && !cursor_.read(buffer, count)) {
            report("error in reading DataBlock");
            return -1;
        }
        return count;
    }

    // Skips sub-blocks up to and including the terminator. Returns false when the
    // file ended before it.
    bool skipToTerminator()
    {
        unsigned char buffer[256];
        int count;
        while ((count = read(buffer)) > 0) {
        }
        return count == 0;
    }

private:
    ByteCursor& cursor_;
};

struct ColourTable {
    std::array<unsigned char, 256 * 3> rgb{};
    int size = 0;
    bool grey = false;

    // The colour of an index; indices beyond the table take entry 0.
    const unsigned char* colour(int index) const
    {
        return &rgb[static_cast<std::size_t>(index < size ? index : 0) * 3];
    }
};

bool readColourTable(ByteCursor& cursor, int entries, ColourTable& table)
{
    if (!cursor.read(table.rgb.data(), static_cast<std::size_t>(entries) * 3)) return false;
    table.size = entries;
    table.grey = true;
    for (int i = 0; i < entries && table.grey; ++i) {
        const unsigned char* c = &table.rgb[static_cast<std::size_t>(i) * 3];
        table.grey = c[0] == c[1] && c[1] == c[2];
    }
    return true;
}

// LZW decompression of one image's data as GIF uses it: variable code width from
// the minimum code size + 1 up to 12 bits, clear and end codes, a 4096-entry table.
class LzwDecoder {
public:
    enum class Step { Pixel, EndCode, DataEnd, BadCode };

    LzwDecoder(SubBlockReader& blocks, int minimumCodeSize)
        : blocks_(blocks), clearCode_(1 << minimumCodeSize), endCode_(clearCode_ + 1),
          minimumCodeSize_(minimumCodeSize)
    {
        resetTable();
    }

    // The next colour index of the image, or why there is none.
    Step next(int& index)
    {
        if (stackSize_ > 0) {
            index = stack_[--stackSize_];
            return Step::Pixel;
        }
        for (;;) {
            int code = readCode();
            if (code < 0) return Step::DataEnd;
            if (code == clearCode_) {
                resetTable();
                continue;
            }
            if (code == endCode_) return Step::EndCode;
            if (previousCode_ < 0) {
                // First code after a clear (or of the data): only the single-index
                // codes are defined, so a table code would refer past the table or
                // to the entry it would itself make.
                if (code > endCode_) return Step::BadCode;
                previousCode_ = code;
                firstIndex_ = code;
                index = code;
                return Step::Pixel;
            }
            return expand(code, index);
        }
    }

    // After the end code, the data sub-blocks up to the terminator are skipped.
    void finishAfterEndCode()
    {
        if (dataEnded_) return;
        dataEnded_ = true;
        if (!blocks_.skipToTerminator()) report("missing EOD in data stream (common occurence)");
    }

    // Skips whatever data is left, up to the terminator.
    void skipRest()
    {
        if (dataEnded_) return;
        dataEnded_ = true;
        blocks_.skipToTerminator();
    }

private:
    void resetTable()
    {
        codeSize_ = minimumCodeSize_ + 1;
        nextCode_ = clearCode_ + 2;
        codeLimit_ = 1 << codeSize_;
        previousCode_ = -1;
        stackSize_ = 0;
    }

    Step expand(int code, int& index)
    {
        // Entries are only ever made at nextCode_, each from an earlier one, so a
        // code above nextCode_ has no meaning and every chain walks strictly down.
        if (code > nextCode_) return Step::BadCode;
        const int incomingCode = code;
        if (code == nextCode_) {
            // The entry being made: previous string plus its own first index.
            stack_[stackSize_++] = static_cast<std::uint16_t>(firstIndex_);
            code = previousCode_;
        }
        while (code > endCode_) {
            if (stackSize_ >= kTableSize) return Step::BadCode;
            stack_[stackSize_++] = suffix_[code];
            code = prefix_[code];
        }
        firstIndex_ = code;
        stack_[stackSize_++] = static_cast<std::uint16_t>(code);

        if (nextCode_ < kTableSize) {
            prefix_[nextCode_] = static_cast<std::uint16_t>(previousCode_);
            suffix_[nextCode_] = static_cast<std::uint16_t>(firstIndex_);
            ++nextCode_;
            if (nextCode_ >= codeLimit_ && codeSize_ < kMaxCodeBits) {
                ++codeSize_;
                codeLimit_ <<= 1;
            }
        }
        previousCode_ = incomingCode;
        index = stack_[--stackSize_];
        return Step::Pixel;
    }

    // The next code of codeSize_ bits, least significant bit first, or -1 when the
    // data sub-blocks have ended.
    int readCode()
    {
        while (bitCount_ < codeSize_) {
            if (blockPosition_ == blockLength_) {
                if (dataEnded_) return -1;
                int length = blocks_.read(block_);
                if (length <= 0) {
                    dataEnded_ = true;
                    return -1;
                }
                blockLength_ = length;
                blockPosition_ = 0;
            }
            bits_ |= static_cast<std::uint32_t>(block_[blockPosition_++]) << bitCount_;
            bitCount_ += 8;
        }
        int code = static_cast<int>(bits_ & ((1u << codeSize_) - 1));
        bits_ >>= codeSize_;
        bitCount_ -= codeSize_;
        return code;
    }

    SubBlockReader& blocks_;
    const int clearCode_;
    const int endCode_;
    const int minimumCodeSize_;

    int codeSize_ = 0;
    int codeLimit_ = 0;
    int nextCode_ = 0;
    int previousCode_ = -1;
    int firstIndex_ = 0;

    std::array<std::uint16_t, kTableSize> prefix_{};
    // Roots go up to 2047 with an 11-bit minimum code size, beyond one byte.
    std::array<std::uint16_t, kTableSize> suffix_{};
    // Longest string: every table entry chained, plus one index for a code that
    // names the entry being made.
    std::array<std::uint16_t, kTableSize + 1> stack_{};
    int stackSize_ = 0;

    unsigned char block_[256] = {};
    int blockLength_ = 0;
    int blockPosition_ = 0;
    bool dataEnded_ = false;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
};

// Rows of an image in the order its data stores them: top to bottom, or the four
// interlace passes (every 8th row from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1).
class RowOrder {
public:
    RowOrder(int height, bool interlaced) : height_(height), interlaced_(interlaced) {}

    int row() const { return row_; }

    void advance()
    {
        if (!interlaced_) {
            ++row_;
            return;
        }
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        row_ += kStep[pass_];
        while (row_ >= height_ && pass_ < 3) {
            ++pass_;
            row_ = kStart[pass_];
        }
    }

private:
    int height_;
    bool interlaced_;
    int pass_ = 0;
    int row_ = 0;
};

struct FrameDescriptor {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
};

class GifReader {
public:
    GifReader(std::span<const unsigned char> data, std::size_t maxBytes)
        : cursor_(data), blocks_(cursor_), maxBytes_(maxBytes)
    {
    }

    bool read(GifImage& image);

private:
    bool readHeader(GifImage& image);
    void readExtension(unsigned char label);
    // Reads one image descriptor and its data; false after an error. Sets `stop`
    // when reading ends here without an error.
    bool readFrame(GifImage& image, bool& stop);
    bool decodePixels(const FrameDescriptor& frame, const GifImage& image,
                      std::vector<unsigned char>& pixels);
    void putPixel(unsigned char* pixel, int components, int index) const;

    ByteCursor cursor_;
    SubBlockReader blocks_;
    std::size_t maxBytes_;
    ColourTable table_;
    bool haveTable_ = false;
    int transparentIndex_ = -1;
    int backgroundIndex_ = 0;
};

int littleEndian16(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

bool GifReader::read(GifImage& image)
{
    if (!readHeader(image)) return false;
    while (image.frames.size() < kMaxGifFrames) {
        unsigned char c = 0;
        if (!cursor_.readByte(c)) {
            report("EOF / read error on image data");
            return false;
        }
        if (c == ';') break;
        if (c == '!') {
            unsigned char label = 0;
            if (!cursor_.readByte(label)) {
                report("OF / read error on extention function code");
                return false;
            }
            readExtension(label);
            continue;
        }
        if (c != ',') {
            report("bogus character 0x%02x, ignoring", c);
            continue;
        }
        bool stop = false;
        if (!readFrame(image, stop)) return false;
        if (stop) break;
    }
    return true;
}

bool GifReader::readHeader(GifImage& image)
{
    unsigned char signature[6];
    if (!cursor_.read(signature, sizeof signature)) {
        report("error reading magic number");
        return false;
    }
    if (std::memcmp(signature, "GIF", 3) != 0) {
        report("not a GIF file");
        return false;
    }
    if (std::memcmp(signature + 3, "87a", 3) != 0 && std::memcmp(signature + 3, "89a", 3) != 0) {
        report("bad version number, not '87a' or '89a'");
        return false;
    }

    unsigned char screen[7];
    if (!cursor_.read(screen, sizeof screen)) {
        report("failed to read screen descriptor");
        return false;
    }
    image.width = littleEndian16(screen);
    image.height = littleEndian16(screen + 2);
    backgroundIndex_ = screen[5];
    if (screen[4] & kColourTableFlag) {
        if (!readColourTable(cursor_, 2 << (screen[4] & 7), table_)) {
            report("error reading global colormap");
            return false;
        }
        haveTable_ = true;
    }
    const int aspect = screen[6];
    if (aspect != 0 && aspect != 49) {
        const double ratio = (aspect + 15) / 64.0;
        if (ratio < 1)
            report("warning - non-square pixels; to fix do a 'pnmscale -%cscale %g'", 'x', 1.0 / ratio);
        else
            report("warning - non-square pixels; to fix do a 'pnmscale -%cscale %g'", 'y', ratio);
    }
    return true;
}

void GifReader::readExtension(unsigned char label)
{
    if (label == kGraphicControlLabel) {
        unsigned char block[256];
        const int length = blocks_.read(block);
        // Flags, delay (2 bytes), transparent index. The index, once given, stays
        // in force for the later frames of the file.
        if (length >= 4 && (block[0] & 1)) transparentIndex_ = block[3];
        if (length <= 0) return;
    }
    // Comments and every other extension are skipped.
    blocks_.skipToTerminator();
}

bool GifReader::readFrame(GifImage& image, bool& stop)
{
    unsigned char descriptor[9];
    if (!cursor_.read(descriptor, sizeof descriptor)) {
        report("couldn't read left/top/width/height");
        return false;
    }
    FrameDescriptor frame;
    frame.left = littleEndian16(descriptor);
    frame.top = littleEndian16(descriptor + 2);
    frame.width = littleEndian16(descriptor + 4);
    frame.height = littleEndian16(descriptor + 6);
    frame.interlaced = (descriptor[8] & kInterlaceFlag) != 0;

    // A local colour table replaces the one in force, for the later frames too.
    if (descriptor[8] & kColourTableFlag) {
        if (!readColourTable(cursor_, 2 << (descriptor[8] & 7), table_)) {
            report("error reading local colormap");
            return false;
        }
        haveTable_ = true;
    }
    if (!haveTable_) {
        report("bad colormap");
        return false;
    }

    const bool transparent = transparentIndex_ >= 0;
    const int components = table_.grey ? (transparent ? 2 : 1) : (transparent ? 4 : 3);
    const std::size_t frameIndex = image.frames.size();
    if (frameIndex > 0 && components != image.components) {
        report("multiple colormap formats encounted at frame %d", static_cast<int>(frameIndex));
        stop = true;
        return true;
    }
    image.components = components;

    const std::size_t frameBytes = image.frameBytes();
    if (frameBytes == 0 || frameBytes > maxBytes_ / (frameIndex + 1)) {
        if (frameIndex == 0) {
            // A zero-sized screen holds nothing; a huge one is more than we decode.
            report("error reading image");
            return false;
        }
        // Keep the frames that fit.
        stop = true;
        return true;
    }

    std::vector<unsigned char> pixels;
    if (frameIndex == 0) {
        // Parts of the screen that the first frame does not cover show the
        // background colour.
        pixels.resize(frameBytes);
        putPixel(pixels.data(), components, backgroundIndex_);
        // Repeat the first pixel by doubling the filled part: a few large copies
        // instead of one per pixel.
        for (std::size_t filled = static_cast<std::size_t>(components); filled < frameBytes;) {
            const std::size_t count = std::min(filled, frameBytes - filled);
            std::memcpy(pixels.data() + filled, pixels.data(), count);
            filled += count;
        }
    } else {
        // A later frame draws over the picture the previous one left.
        pixels = image.frames.back();
    }
    if (!decodePixels(frame, image, pixels)) return false;
    image.frames.push_back(std::move(pixels));
    return true;
}

void GifReader::putPixel(unsigned char* pixel, int components, int index) const
{
    const unsigned char* colour = table_.colour(index);
    const unsigned char alpha = index == transparentIndex_ ? 0 : 255;
    switch (components) {
    case 1:
        pixel[0] = colour[0];
        break;
    case 2:
        pixel[0] = colour[0];
        pixel[1] = alpha;
        break;
    case 3:
        std::memcpy(pixel, colour, 3);
        break;
    default:
        std::memcpy(pixel, colour, 3);
        pixel[3] = alpha;
        break;
    }
}

bool GifReader::decodePixels(const FrameDescriptor& frame, const GifImage& image,
                             std::vector<unsigned char>& pixels)
{
    unsigned char minimumCodeSize = 0;
    if (!cursor_.readByte(minimumCodeSize)) {
        report("EOF / read error on image data");
        return false;
    }
    if (minimumCodeSize > kMaxMinimumCodeSize) {
        report("error reading image");
        return false;
    }

    LzwDecoder lzw(blocks_, minimumCodeSize);
    RowOrder rows(frame.height, frame.interlaced);
    const std::size_t components = static_cast<std::size_t>(image.components);
    const std::uint64_t pixelCount =
        static_cast<std::uint64_t>(frame.width) * static_cast<std::uint64_t>(frame.height);
    int x = 0;
    bool endCodeSeen = false;
    for (std::uint64_t n = 0; n < pixelCount; ++n) {
        int index = 0;
        switch (lzw.next(index)) {
        case LzwDecoder::Step::Pixel:
            break;
        case LzwDecoder::Step::EndCode:
            endCodeSeen = true;
            break;
        case LzwDecoder::Step::DataEnd:
            report("ran off the end of my bits");
            return false;
        case LzwDecoder::Step::BadCode:
            report("circular table entry BIG ERROR");
            return false;
        }
        if (endCodeSeen) break;  // an early end leaves the rest of the frame as it was

        // Only the part of the frame that lies on the logical screen is kept.
        const int screenX = frame.left + x;
        const int screenY = frame.top + rows.row();
        if (screenX < image.width && screenY < image.height) {
            const std::size_t at =
                (static_cast<std::size_t>(screenY) * static_cast<std::size_t>(image.width) +
                 static_cast<std::size_t>(screenX)) * components;
            putPixel(&pixels[at], image.components, index);
        }
        if (++x == frame.width) {
            x = 0;
            rows.advance();
        }
    }

    if (!endCodeSeen) {
        int index = 0;
        switch (lzw.next(index)) {
        case LzwDecoder::Step::EndCode:
            endCodeSeen = true;
            break;
        case LzwDecoder::Step::DataEnd:
            break;
        case LzwDecoder::Step::Pixel:
        case LzwDecoder::Step::BadCode:
            report("too much input data, ignoring extra...");
            lzw.skipRest();
            break;
        }
    }
    if (endCodeSeen) lzw.finishAfterEndCode();
    return true;
}

}  // namespace

bool decodeGif(std::span<const unsigned char> data, GifImage& image, std::size_t maxBytes)
{
    image = GifImage{};
    GifReader reader(data, maxBytes);
    if (!reader.read(image)) {
        image = GifImage{};
        return false;
    }
    return true;
}

}  // namespace orrery

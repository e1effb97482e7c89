// Test helper: writes small GIF files byte by byte, with a real LZW encoder for
// the image data, so that tests can state the pixels they expect.
//
//   GifBuilder gif;
//   gif.screen(2, 2, {{255, 0, 0}, {0, 0, 255}}).image(0, 0, 2, 2, {0, 1, 1, 0}).trailer();
//   decodeGif(gif.bytes(), image);
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace testsupport {

struct GifImageOptions {
    using Colour = std::array<unsigned char, 3>;

    bool interlaced = false;        // indices must then be given in interlaced row order
    std::vector<Colour> localTable; // written when not empty
    int minimumCodeSize = 0;        // 0: from the table size (at least 2)

    static GifImageOptions withInterlace()
    {
        GifImageOptions options;
        options.interlaced = true;
        return options;
    }
    static GifImageOptions withLocalTable(std::vector<Colour> table)
    {
        GifImageOptions options;
        options.localTable = std::move(table);
        return options;
    }
    static GifImageOptions withCodeSize(int size)
    {
        GifImageOptions options;
        options.minimumCodeSize = size;
        return options;
    }
};

class GifBuilder {
public:
    using Colour = GifImageOptions::Colour;
    using Bytes = std::vector<unsigned char>;
    using ImageOptions = GifImageOptions;

    explicit GifBuilder(const char* version = "89a")
    {
        append("GIF");
        append(version);
    }

    // Logical screen descriptor and, when `table` is not empty, the global colour
    // table (padded with black up to a power of two of at least 2 entries).
    GifBuilder& screen(int width, int height, const std::vector<Colour>& table,
                       unsigned char background = 0, unsigned char aspect = 0)
    {
        word(width);
        word(height);
        bytes_.push_back(table.empty() ? 0 : static_cast<unsigned char>(0x80 | sizeBits(table.size())));
        bytes_.push_back(background);
        bytes_.push_back(aspect);
        colourTable(table);
        tableSize_ = table.empty() ? tableSize_ : paddedSize(table.size());
        return *this;
    }

    // Graphic control extension; a negative index sets no transparency.
    GifBuilder& graphicControl(int transparentIndex)
    {
        append({'!', 0xF9, 4, static_cast<unsigned char>(transparentIndex >= 0 ? 1 : 0), 0, 0,
                static_cast<unsigned char>(transparentIndex >= 0 ? transparentIndex : 0), 0});
        return *this;
    }

    GifBuilder& comment(const std::vector<unsigned char>& text)
    {
        append({'!', 0xFE});
        subBlocks(text);
        return *this;
    }

    // Image descriptor, optional local table, and the LZW-encoded indices.
    GifBuilder& image(int left, int top, int width, int height, const std::vector<int>& indices,
                      const ImageOptions& options = {})
    {
        descriptor(left, top, width, height, options);
        int codeSize = options.minimumCodeSize;
        if (codeSize == 0) codeSize = std::max(2, sizeBits(tableSize_) + 1);
        bytes_.push_back(static_cast<unsigned char>(codeSize));
        subBlocks(encode(indices, codeSize));
        return *this;
    }

    // Image descriptor and optional local table only; the data follows by raw().
    GifBuilder& descriptor(int left, int top, int width, int height, const ImageOptions& options = {})
    {
        bytes_.push_back(',');
        word(left);
        word(top);
        word(width);
        word(height);
        unsigned char flags = options.interlaced ? 0x40 : 0;
        if (!options.localTable.empty()) {
            flags |= static_cast<unsigned char>(0x80 | sizeBits(options.localTable.size()));
            tableSize_ = paddedSize(options.localTable.size());
        }
        bytes_.push_back(flags);
        colourTable(options.localTable);
        return *this;
    }

    GifBuilder& raw(std::initializer_list<unsigned char> more)
    {
        append(more);
        return *this;
    }
    GifBuilder& raw(const Bytes& more)
    {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    // Splits data into sub-blocks of up to 255 bytes and adds the terminator.
    GifBuilder& subBlocks(const Bytes& data)
    {
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - at);
            bytes_.push_back(static_cast<unsigned char>(n));
            bytes_.insert(bytes_.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                          data.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        bytes_.push_back(0);
        return *this;
    }

    GifBuilder& trailer()
    {
        bytes_.push_back(';');
        return *this;
    }

    const Bytes& bytes() const { return bytes_; }

    // Packs codes of the given widths, least significant bit first.
    static Bytes packCodes(const std::vector<std::pair<int, int>>& codesAndWidths)
    {
        Bytes out;
        std::uint32_t bits = 0;
        int count = 0;
        for (auto [code, width] : codesAndWidths) {
            bits |= static_cast<std::uint32_t>(code) << count;
            count += width;
            while (count >= 8) {
                out.push_back(static_cast<unsigned char>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0) out.push_back(static_cast<unsigned char>(bits & 0xFF));
        return out;
    }

    // GIF-flavoured LZW: clear code first, variable width up to 12 bits, a clear
    // code whenever the table fills, end code last.
    static Bytes encode(const std::vector<int>& indices, int minimumCodeSize)
    {
        const int clear = 1 << minimumCodeSize;
        const int end = clear + 1;
        std::vector<std::pair<int, int>> codes;
        std::map<std::pair<int, int>, int> table;
        int width = minimumCodeSize + 1;
        int next = clear + 2;
        codes.push_back({clear, width});
        if (indices.empty()) {
            codes.push_back({end, width});
            return packCodes(codes);
        }
        int prefix = indices[0];
        for (std::size_t i = 1; i < indices.size(); ++i) {
            const int k = indices[i];
            auto found = table.find({prefix, k});
            if (found != table.end()) {
                prefix = found->second;
                continue;
            }
            codes.push_back({prefix, width});
            if (next < 4096) {
                table[{prefix, k}] = next++;
                if (next > (1 << width) && width < 12) ++width;
            } else {
                codes.push_back({clear, width});
                table.clear();
                width = minimumCodeSize + 1;
                next = clear + 2;
            }
            prefix = k;
        }
        codes.push_back({prefix, width});
        codes.push_back({end, width});
        return packCodes(codes);
    }

    // Row order of an interlaced image of the given height.
    static std::vector<int> interlacedRows(int height)
    {
        std::vector<int> rows;
        const int start[4] = {0, 4, 2, 1};
        const int step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = start[pass]; row < height; row += step[pass]) rows.push_back(row);
        return rows;
    }

private:
    static std::size_t paddedSize(std::size_t entries)
    {
        std::size_t size = 2;
        while (size < entries) size *= 2;
        return size;
    }
    static int sizeBits(std::size_t entries)
    {
        int bits = 0;
        while ((std::size_t{2} << bits) < entries) ++bits;
        return bits;
    }
    void colourTable(const std::vector<Colour>& table)
    {
        if (table.empty()) return;
        for (const Colour& c : table) bytes_.insert(bytes_.end(), c.begin(), c.end());
        for (std::size_t i = table.size(); i < paddedSize(table.size()); ++i) append({0, 0, 0});
    }
    void word(int value)
    {
        bytes_.push_back(static_cast<unsigned char>(value & 0xFF));
        bytes_.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
    }
    void append(const char* text)
    {
        while (*text) bytes_.push_back(static_cast<unsigned char>(*text++));
    }
    void append(std::initializer_list<unsigned char> more) { bytes_.insert(bytes_.end(), more); }

    Bytes bytes_;
    std::size_t tableSize_ = 2;
};

}  // namespace testsupport

// A bounds-checked cursor over a file held in memory, for the hand-written format readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace slidecaster {

// Every read past the end returns 0 and makes the reader fail for good, so a reader can take a run
// of fields and check Ok() once before it uses them.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data, size_t position = 0)
        : data_(data)
        , position_(position)
        , ok_(position <= data.size())
    {
    }

    bool Ok() const { return ok_; }
    size_t Size() const { return data_.size(); }
    size_t Position() const { return position_; }
    size_t Remaining() const { return ok_ ? data_.size() - position_ : 0; }
    std::span<const uint8_t> Data() const { return data_; }

    bool Seek(size_t position)
    {
        if (!ok_ || position > data_.size())
            return ok_ = false;
        position_ = position;
        return true;
    }
    bool Skip(size_t count) { return Remaining() >= count ? Seek(position_ + count) : (ok_ = false); }

    // A view of the next `count` bytes (empty, and the reader failed, when fewer remain).
    std::span<const uint8_t> Bytes(size_t count)
    {
        if (Remaining() < count) {
            ok_ = false;
            return {};
        }
        auto view = data_.subspan(position_, count);
        position_ += count;
        return view;
    }

    uint8_t U8()
    {
        if (Remaining() < 1) {
            ok_ = false;
            return 0;
        }
        return data_[position_++];
    }
    uint16_t U16le() { return static_cast<uint16_t>(Little(2)); }
    uint32_t U32le() { return static_cast<uint32_t>(Little(4)); }
    int32_t I32le() { return static_cast<int32_t>(U32le()); }
    uint16_t U16be() { return static_cast<uint16_t>(Big(2)); }
    uint32_t U32be() { return static_cast<uint32_t>(Big(4)); }

private:
    uint64_t Little(size_t count)
    {
        auto bytes = Bytes(count);
        uint64_t value = 0;
        for (size_t i = bytes.size(); i-- > 0;)
            value = (value << 8) | bytes[i];
        return value;
    }
    uint64_t Big(size_t count)
    {
        uint64_t value = 0;
        for (uint8_t b : Bytes(count))
            value = (value << 8) | b;
        return value;
    }

    std::span<const uint8_t> data_;
    size_t position_;
    bool ok_;
};

} // namespace slidecaster

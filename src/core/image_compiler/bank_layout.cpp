/*
 * Converts the parameter block and the access records to and from their device images. Both
 * directions run through Visit_Fields, which hands each field and its offset to a writer or a
 * reader, so the offsets live in one table and the two sides cannot drift apart. Bank 1 also gets
 * a checksum over its finished bytes, and parsing returns the stored and the recomputed sum side
 * by side. Nothing is kept between calls.
 */
#include "image_compiler/bank_layout.h"

#include <bit>
#include <cstring>

namespace kt {

namespace {

// Image offsets of the two parts of the block.
constexpr std::size_t Block_Head_Size = 344;      // image bytes 0..343
// The tail runs up to the checksum: 1912 + 132 = 2044, and 344 + 132 gives the 476 bytes of the
// block.
constexpr std::size_t Reserved_Tail_Start = 1912; // image bytes 1912..2043

// Lowest byte first: 47808 (0xBAC0) with width 2 is stored as C0 BA. Width must not exceed 4,
// because a shift by 32 or more is undefined.
void Put_Le(std::uint8_t* p, std::uint32_t v, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::uint32_t Get_Le(const std::uint8_t* p, std::size_t width) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // The cast comes before the shift because a plain uint8_t would be promoted to signed int,
        // and a top byte of 0x80 or more would not fit it after a shift by 24.
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    }
    return v;
}

/// Writes each visited field at base + offset.
struct Field_Writer {
    std::uint8_t* base;
    void operator()(const char*, std::size_t off, std::uint8_t v, Field_Show) const {
        base[off] = v;
    }
    void operator()(const char*, std::size_t off, std::uint16_t v, Field_Show) const {
        Put_Le(base + off, v, 2);
    }
    void operator()(const char*, std::size_t off, std::uint32_t v, Field_Show) const {
        Put_Le(base + off, v, 4);
    }
    void operator()(const char*, std::size_t off, float v, Field_Show) const {
        // The float's bit pattern is stored, not its rounded value: 1.0f is 0x3F800000, written as
        // 00 00 80 3F.
        Put_Le(base + off, std::bit_cast<std::uint32_t>(v), 4);
    }
    // Arrays keep their element order, so an address is stored first octet first.
    template <std::size_t N>
    void operator()(const char*, std::size_t off, const std::array<std::uint8_t, N>& v,
                    Field_Show) const {
        for (std::size_t i = 0; i < N; ++i) {
            base[off + i] = v[i];
        }
    }
};

/// Reads each visited field from base + offset and marks the bytes it covers.
struct Field_Reader {
    const std::uint8_t* base;
    std::vector<bool>* covered;
    void Mark(std::size_t off, std::size_t n) const {
        // A null map turns marking off; Parse_Bank2 uses it that way.
        if (covered) {
            for (std::size_t i = 0; i < n; ++i) {
                (*covered)[off + i] = true;
            }
        }
    }
    void operator()(const char*, std::size_t off, std::uint8_t& v, Field_Show) const {
        v = base[off];
        Mark(off, 1);
    }
    void operator()(const char*, std::size_t off, std::uint16_t& v, Field_Show) const {
        v = static_cast<std::uint16_t>(Get_Le(base + off, 2));
        Mark(off, 2);
    }
    void operator()(const char*, std::size_t off, std::uint32_t& v, Field_Show) const {
        v = Get_Le(base + off, 4);
        Mark(off, 4);
    }
    void operator()(const char*, std::size_t off, float& v, Field_Show) const {
        v = std::bit_cast<float>(Get_Le(base + off, 4));
        Mark(off, 4);
    }
    template <std::size_t N>
    void operator()(const char*, std::size_t off, std::array<std::uint8_t, N>& v,
                    Field_Show) const {
        for (std::size_t i = 0; i < N; ++i) {
            v[i] = base[off + i];
        }
        Mark(off, N);
    }
};

} // namespace

std::array<std::uint8_t, General_Param_Block_Size> Serialise_Block(const General_Param_Block& b) {
    // Field offsets refer to the full image, so the fields go into a bank-sized buffer first and
    // the two parts are then packed together.
    std::array<std::uint8_t, Bank1_Size> image{};
    Visit_Fields(b, Field_Writer{image.data()});
    std::array<std::uint8_t, General_Param_Block_Size> out{};
    std::memcpy(out.data(), image.data(), Block_Head_Size);
    std::memcpy(out.data() + Block_Head_Size, image.data() + Reserved_Tail_Start,
                General_Param_Block_Size - Block_Head_Size);
    return out;
}

std::uint32_t Bank1_Checksum(std::span<const std::uint8_t> image) {
    std::uint32_t sum = 0;
    // Leaves the checksum field out of its own sum, so the result is the same before and after it
    // is stored. The largest sum, 2044 * 255 = 521220, fits easily.
    const std::size_t n = std::min(image.size(), Bank1_Checksum_Offset);
    for (std::size_t i = 0; i < n; ++i) {
        sum += image[i];
    }
    return sum;
}

void Serialise_Bank1(const General_Param_Block& b, std::vector<std::uint8_t>& out) {
    out.assign(Bank1_Size, 0);
    Visit_Fields(b, Field_Writer{out.data()});
    // Must follow the fields, since the sum is taken over the bytes already in the buffer.
    Put_Le(out.data() + Bank1_Checksum_Offset, Bank1_Checksum(out), 4);
}

void Serialise_Record(const Access_Record& r, std::uint8_t* out) {
    // Clears the bytes no field covers, 15 and 43, whatever the caller's buffer held.
    std::memset(out, 0, Access_Record_Size);
    Visit_Fields(r, Field_Writer{out});
}

void Serialise_Bank2(std::span<const Access_Record> records, std::vector<std::uint8_t>& out) {
    out.assign(records.size() * Access_Record_Size, 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        Serialise_Record(records[i], out.data() + i * Access_Record_Size);
    }
}

std::optional<Bank1_Contents> Parse_Bank1(std::span<const std::uint8_t> image, std::string* error) {
    if (image.size() != Bank1_Size) {
        if (error) {
            *error = "A bank 1 image has " + std::to_string(Bank1_Size) + " bytes, this one has " +
                     std::to_string(image.size());
        }
        return std::nullopt;
    }
    Bank1_Contents c;
    std::vector<bool> covered(Bank1_Size, false);
    Visit_Fields(c.block, Field_Reader{image.data(), &covered});
    c.stored_checksum = Get_Le(image.data() + Bank1_Checksum_Offset, 4);
    c.computed_checksum = Bank1_Checksum(image);
    for (std::size_t i = 0; i < Bank1_Checksum_Offset; ++i) {
        // Checksum bytes are never marked as covered, so the loop ends before them; otherwise a
        // nonzero checksum would be listed as reserved data.
        if (!covered[i] && image[i] != 0) {
            c.nonzero_reserved.push_back(i);
        }
    }
    // A checksum mismatch is not a failure here; the caller compares the two sums.
    return c;
}

std::optional<std::vector<Access_Record>> Parse_Bank2(std::span<const std::uint8_t> image,
                                                      std::string* error) {
    // An empty image passes and yields no records; 100 bytes fail, as 4 are left after two
    // records.
    if (image.size() % Access_Record_Size != 0) {
        if (error) {
            *error = "A bank 2 image is a multiple of " + std::to_string(Access_Record_Size) +
                     " bytes, this one has " + std::to_string(image.size());
        }
        return std::nullopt;
    }
    std::vector<Access_Record> records(image.size() / Access_Record_Size);
    for (std::size_t i = 0; i < records.size(); ++i) {
        Visit_Fields(records[i], Field_Reader{image.data() + i * Access_Record_Size, nullptr});
    }
    return records;
}

} // namespace kt

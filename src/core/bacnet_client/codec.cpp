/*
 * Builds BACnet/IP request datagrams and takes received ones apart. Encoders append the network
 * and application headers and then the tagged parameters to a Writer, whose Finish puts the
 * length-bearing BVLC header in front. For received data, Decode_Message checks and strips the
 * headers and leaves the service payload in the Message; the I-Am and read-property decoders then
 * walk such a payload tag by tag through a Reader. Parsing functions return an empty string on
 * success and otherwise a description of the problem. Nothing is kept between calls.
 */
#include "bacnet_client/codec.h"

#include "common/text.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string_view>

namespace kt::bacnet {

namespace {

// ---- Writing ------------------------------------------------------------------

constexpr std::uint8_t Bvlc_Type = 0x81;
// Accepted when reading only; the encoders here send the two original functions below.
constexpr std::uint8_t Bvlc_Forwarded_Npdu = 0x04;
constexpr std::uint8_t Bvlc_Original_Unicast = 0x0A;
constexpr std::uint8_t Bvlc_Original_Broadcast = 0x0B;
constexpr std::uint8_t Npdu_Version = 0x01;
// Goes into the NPDU control octet of confirmed requests. Who-Is, segment acknowledgements and
// aborts write 0x00 there instead.
constexpr std::uint8_t Npdu_Expecting_Reply = 0x04;
// Max segments unspecified, max APDU 1476 octets (the largest BACnet/IP carries).
constexpr std::uint8_t Max_Apdu_1476 = 0x05;

// Octets go out in the order of the calls, so callers must write the NPDU first, then the APDU
// header, then the parameters. The BVLC header comes last because it holds the total length.
// Finish does not empty the buffer, so use one Writer per datagram.
class Writer {
public:
    void Byte(std::uint8_t b) { out_.push_back(b); }

    /// A tag with its length/value/type field and the extended forms.
    void Tag(std::uint8_t number, bool context, std::uint32_t length) {
        // Layout of the first octet: tag number in the high four bits, the context flag in bit 3,
        // length in the low three. Context tag 1 with two octets of content gives 0x1A.
        std::uint8_t first = context ? 0x08 : 0x00;
        const bool ext_number = number > 14;
        // A number above 14 does not fit beside the mark 15, so 15 is written here and the number
        // follows in its own octet, before any length octets. Reader::Tag expects the same order.
        first |= static_cast<std::uint8_t>((ext_number ? 15 : number) << 4);
        if (length <= 4) {
            first |= static_cast<std::uint8_t>(length);
        } else {
            // 5 announces a separate length. A length of 6 or 7 cannot be written in these bits,
            // because those values mark opening and closing tags.
            first |= 5;
        }
        Byte(first);
        if (ext_number) {
            Byte(number);
        }
        if (length > 4) {
            // One octet carries lengths 5 to 253; 254 and 255 announce a 16-bit or 32-bit length.
            // A length of 300 is written as 254, 0x01, 0x2C.
            if (length < 254) {
                Byte(static_cast<std::uint8_t>(length));
            } else if (length <= 0xFFFF) {
                Byte(254);
                Byte(static_cast<std::uint8_t>(length >> 8));
                Byte(static_cast<std::uint8_t>(length));
            } else {
                Byte(255);
                for (int s = 24; s >= 0; s -= 8) {
                    Byte(static_cast<std::uint8_t>(length >> s));
                }
            }
        }
    }
    // 0x0E is the context flag plus mark 6, and 0x0F below is the flag plus mark 7, so tag 1 opens
    // with 0x1E and closes with 0x1F. The number must be at most 14, as there is no extended form
    // here. Each Opening needs its Closing with the same number.
    void Opening(std::uint8_t number) { Byte(static_cast<std::uint8_t>((number << 4) | 0x0E)); }
    void Closing(std::uint8_t number) { Byte(static_cast<std::uint8_t>((number << 4) | 0x0F)); }

    /// An unsigned (or enumerated) value in as few octets as it needs.
    void Context_Unsigned(std::uint8_t number, std::uint32_t value) {
        // Zero still takes one octet, so n runs from 1 to 4. The value 300 gives n = 2 and the
        // octets 0x01, 0x2C.
        std::uint32_t n = value > 0xFFFFFF ? 4 : value > 0xFFFF ? 3 : value > 0xFF ? 2 : 1;
        Tag(number, true, n);
        // The counter is signed because the loop ends when it drops below zero.
        for (int s = static_cast<int>(n - 1) * 8; s >= 0; s -= 8) {
            Byte(static_cast<std::uint8_t>(value >> s));
        }
    }
    void Context_Object(std::uint8_t number, Object_Id id) {
        Tag(number, true, 4);
        // The type takes the upper 10 bits and the instance the lower 22. Type 8 with instance
        // 1234 becomes 0x020004D2. The mask keeps a large instance from spilling into the type;
        // the type itself must fit its 10 bits.
        const std::uint32_t v = (static_cast<std::uint32_t>(id.type) << 22) | (id.instance & 0x3FFFFF);
        for (int s = 24; s >= 0; s -= 8) {
            Byte(static_cast<std::uint8_t>(v >> s));
        }
    }

    /// Puts the BVLC header in front and returns the datagram.
    Bytes Finish(std::uint8_t function) {
        // The length field counts its own four header octets, which Decode_Message relies on when
        // it compares it with the datagram size. A body of 4 octets gives 81, function, 00, 08.
        // The field has 16 bits, so the total must not exceed 65535.
        const std::size_t total = out_.size() + 4;
        Bytes datagram;
        datagram.reserve(total);
        datagram.push_back(Bvlc_Type);
        datagram.push_back(function);
        datagram.push_back(static_cast<std::uint8_t>(total >> 8));
        datagram.push_back(static_cast<std::uint8_t>(total));
        datagram.insert(datagram.end(), out_.begin(), out_.end());
        return datagram;
    }

private:
    Bytes out_;
};

// Segmented answers accepted, of more than 64 segments; max APDU 1476 octets.
constexpr std::uint8_t Max_Segments_Any_Apdu_1476 = 0x75;
// Sits in the low bits of the first APDU octet; the high four bits stay 0, the type of a confirmed
// request.
constexpr std::uint8_t Segmented_Response_Accepted = 0x02;

// Must be the first thing written to a fresh Writer; the service parameters follow it.
// accept_segments changes two octets that have to agree: the flag in the first APDU octet and the
// segment count in the size octet.
void Confirmed_Header(Writer& w, std::uint8_t invoke_id, std::uint8_t service,
                      bool accept_segments) {
    w.Byte(Npdu_Version);
    w.Byte(Npdu_Expecting_Reply);
    // Confirmed request, not segmented itself.
    w.Byte(accept_segments ? Segmented_Response_Accepted : 0x00);
    w.Byte(accept_segments ? Max_Segments_Any_Apdu_1476 : Max_Apdu_1476);
    // The answer carries the same number back, and Decode_Message returns it in invoke_id, which
    // is how an answer is matched to its request.
    w.Byte(invoke_id);
    w.Byte(service);
}

// ---- Reading ------------------------------------------------------------------

struct Tag_Info {
    // Opening and Closing bracket constructed data and have no content of their own. They occur
    // with context tags only, since Reader::Tag refuses them on application tags.
    enum class Form { Primitive, Opening, Closing };
    std::uint8_t number = 0;
    bool context = false;
    Form form = Form::Primitive;
    std::uint32_t length = 0; // content length; for an application Boolean, the value
};

// A cursor over data it does not own, so the data must outlive both the Reader and the views that
// Take hands out. pos_ never passes the end, which keeps the subtraction in Left from wrapping.
// Byte and Take leave the position alone when they fail, but a failed Tag may already have
// consumed some octets.
class Reader {
public:
    explicit Reader(Byte_View data) : d_(data) {}

    bool At_End() const { return pos_ >= d_.size(); }
    std::size_t Left() const { return d_.size() - pos_; }

    bool Byte(std::uint8_t& b) {
        if (At_End()) {
            return false;
        }
        b = d_[pos_++];
        return true;
    }
    bool Take(std::size_t n, Byte_View& out) {
        // Comparing with what is left, instead of adding n to the position, cannot overflow even
        // for a claimed length near the 32-bit limit. Zero octets may be taken at the very end.
        if (n > Left()) {
            return false;
        }
        out = d_.subspan(pos_, n);
        pos_ += n;
        return true;
    }
    bool Skip(std::size_t n) {
        Byte_View ignored;
        return Take(n, ignored);
    }

    /// Reads one tag header; the content of a primitive tag must lie inside the data.
    std::string Tag(Tag_Info& t) {
        std::uint8_t b = 0;
        if (!Byte(b)) {
            return "the data end where a tag is expected";
        }
        t.number = b >> 4;
        t.context = (b & 0x08) != 0;
        // 0 to 4 is the length itself, 5 announces a longer one, 6 opens and 7 closes. So 0x1E
        // reads as context tag 1, opening.
        const std::uint8_t lvt = b & 0x07;
        // The extended number stands directly after the first octet, so it has to be read before
        // any length octets.
        if (t.number == 15) {
            if (!Byte(t.number)) {
                return "a tag number is cut off";
            }
            if (t.number == 255) {
                return "a reserved tag number";
            }
        }
        t.form = Tag_Info::Form::Primitive;
        t.length = lvt;
        if (lvt == 6 || lvt == 7) {
            if (!t.context) {
                return "an application tag with an opening or closing mark";
            }
            t.form = lvt == 6 ? Tag_Info::Form::Opening : Tag_Info::Form::Closing;
            // Clears the mark 6 or 7 stored above, which would otherwise pass for a content
            // length.
            t.length = 0;
            return {};
        }
        if (lvt == 5) {
            std::uint8_t ext = 0;
            if (!Byte(ext)) {
                return "a tag length is cut off";
            }
            // Mirrors Writer::Tag: up to 253 the octet is the length, 254 is followed by two
            // octets and 255 by four, high octet first.
            if (ext < 254) {
                t.length = ext;
            } else {
                const int n = ext == 254 ? 2 : 4;
                std::uint32_t v = 0;
                for (int i = 0; i < n; ++i) {
                    std::uint8_t x = 0;
                    if (!Byte(x)) {
                        return "a tag length is cut off";
                    }
                    v = (v << 8) | x;
                }
                t.length = v;
            }
        }
        // An application Boolean has no content; its length bits are the value, so 0x11 is true.
        // Without this exception a true at the very end of the data would be refused as one octet
        // short. A context-tagged Boolean does have content and is checked like the rest.
        const bool boolean_value = !t.context && t.number == 1;
        if (!boolean_value && t.length > Left()) {
            return "a tag claims more data than the message holds";
        }
        return {};
    }

    /// Looks at the next tag without consuming it.
    std::string Peek(Tag_Info& t) {
        // The position is restored after an error as well, so the real read that follows meets the
        // same tag and reports the same error.
        const std::size_t keep = pos_;
        std::string e = Tag(t);
        pos_ = keep;
        return e;
    }

private:
    Byte_View d_;
    std::size_t pos_ = 0;
};

std::string Unsigned_Content(Byte_View c, std::uint64_t& v) {
    // Eight octets are the most that v can hold. Leading zero octets are accepted, and v is left
    // untouched on an error.
    if (c.empty() || c.size() > 8) {
        return "an unsigned number of " + std::to_string(c.size()) + " octets";
    }
    v = 0;
    for (std::uint8_t b : c) {
        v = (v << 8) | b;
    }
    return {};
}

std::string Signed_Content(Byte_View c, std::int64_t& v) {
    std::uint64_t u = 0;
    if (std::string e = Unsigned_Content(c, u); !e.empty()) {
        return e;
    }
    const unsigned bits = static_cast<unsigned>(c.size()) * 8;
    // With eight octets the sign bit is already in place, and a shift by 64 would be undefined.
    // For the single octet 0xFE, bits is 8, the top bit is set, and filling everything above with
    // ones gives -2.
    if (bits < 64 && (u & (std::uint64_t{1} << (bits - 1)))) {
        u |= ~std::uint64_t{0} << bits; // sign extension
    }
    v = static_cast<std::int64_t>(u);
    return {};
}

std::string Object_Content(Byte_View c, Object_Id& id) {
    if (c.size() != 4) {
        return "an object identifier of " + std::to_string(c.size()) + " octets";
    }
    const std::uint32_t v = (std::uint32_t{c[0]} << 24) | (std::uint32_t{c[1]} << 16) |
                            (std::uint32_t{c[2]} << 8) | c[3];
    // The reverse of Writer::Context_Object: 0x020004D2 gives type 8 and instance 1234.
    id.type = static_cast<int>(v >> 22);
    id.instance = v & 0x3FFFFF;
    return {};
}

void Append_Utf8(std::string& s, std::uint32_t cp) {
    // Surrogates and values beyond Unicode have no UTF-8 form, so they become the replacement
    // character. The callers here do not reach this: the UCS-4 branch sorts such values out first,
    // and ISO 8859-1 stops at 0xFF.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
    }
    // The size of the code point decides between one and four octets; the first carries the top
    // bits and each further one six more. 0xE9 becomes 0xC3 0xA9.
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

/// Converts `raw` from the iconv character set `charset` to UTF-8; every code
/// unit (`unit` octets) that cannot be read becomes "?". False (and nothing done)
/// when iconv does not know the character set.
bool Iconv_To_Utf8(const char* charset, std::string_view raw, std::string& text, bool& lossy,
                   std::size_t unit = 1) {
    iconv_t cd = ::iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    // iconv takes a pointer to non-const input although it only reads through it, hence the cast.
    char* in = const_cast<char*>(raw.data());
    std::size_t in_left = raw.size();
    // Only a first guess, since the buffer doubles when iconv reports E2BIG. The extra 16 octets
    // leave room even for empty input.
    std::string buffer(raw.size() * 4 + 16, '\0');
    std::size_t used = 0;
    while (in_left > 0) {
        // Computed anew in each round, because a resize can move the buffer and would leave an
        // older pointer dangling.
        char* out = buffer.data() + used;
        std::size_t out_left = buffer.size() - used;
        const std::size_t r = ::iconv(cd, &in, &in_left, &out, &out_left);
        used = buffer.size() - out_left;
        if (r != static_cast<std::size_t>(-1)) {
            // Any result other than -1 means that the whole input was consumed.
            break;
        }
        if (errno == E2BIG) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // A byte the character set cannot read (EILSEQ), or a sequence cut off at
        // the end (EINVAL): one "?" for it, then go on after it.
        if (buffer.size() - used < 8) {
            // iconv may have filled the buffer to its last octet before it failed, so room is made
            // before writing by index.
            buffer.resize(buffer.size() * 2);
        }
        buffer[used++] = '?';
        lossy = true;
        // Skipping a whole code unit keeps two-octet text aligned; stepping one octet in UTF-16
        // would misread everything after it. The minimum covers a lone last octet. At least one
        // octet is dropped each time, so the loop comes to an end.
        const std::size_t skip = std::min(unit, in_left);
        in += skip;
        in_left -= skip;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    }
    // The call without input makes iconv write out whatever the converter still holds.
    char* out = buffer.data() + used;
    std::size_t out_left = buffer.size() - used;
    ::iconv(cd, nullptr, nullptr, &out, &out_left);
    used = buffer.size() - out_left;
    ::iconv_close(cd);
    buffer.resize(used);
    // Appends and does not replace, so a caller must start with a cleared text, as
    // Decode_Character_String does.
    text += buffer;
    return true;
}

/// The ASCII characters of text in an unknown character set; every other byte is "?".
void Ascii_Only(std::string_view raw, std::string& text, bool& lossy) {
    for (char ch : raw) {
        // char may be signed; without the cast, octets from 0x80 up could be negative and pass as
        // ASCII.
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            text += ch;
        } else {
            text += '?';
            lossy = true;
        }
    }
}

/// UTF-8 of which every byte that does not start a well-formed sequence is "?".
/// (iconv is not used here: it passes the obsolete 5- and 6-octet forms on.)
void Utf8_Or_Question_Marks(std::string_view raw, std::string& text, bool& lossy) {
    std::size_t i = 0;
    while (i < raw.size()) {
        const auto b = static_cast<unsigned char>(raw[i]);
        // The leading octet tells only how long the sequence should be. Continuation octets and
        // those from 0xF8 up cannot start one and give 0.
        const std::size_t len = b < 0x80             ? 1
                                : (b & 0xE0) == 0xC0 ? 2
                                : (b & 0xF0) == 0xE0 ? 3
                                : (b & 0xF8) == 0xF0 ? 4
                                                     : 0;
        // The length is tested before the slice is judged, so a sequence cut off at the end is not
        // read as complete. After a failure only one octet is given up, which keeps a good
        // character behind a broken one: 0xC3 0x41 becomes "?A".
        if (len > 0 && i + len <= raw.size() && Is_Valid_Utf8(raw.substr(i, len))) {
            text.append(raw.substr(i, len));
            i += len;
        } else {
            text += '?';
            lossy = true;
            ++i;
        }
    }
}

/// A double-byte code page by its number, as iconv names it.
void Code_Page_Text(std::uint16_t code_page, std::string_view raw, std::string& text, bool& lossy) {
    const std::string n = std::to_string(code_page);
    // iconv libraries differ in the names they know, so page 932 is tried as CP932, IBM932 and
    // WINDOWS-932. An unknown name leaves text untouched, so another try cannot double the output.
    for (const std::string& name : {"CP" + n, "IBM" + n, "WINDOWS-" + n}) {
        if (Iconv_To_Utf8(name.c_str(), raw, text, lossy)) {
            return;
        }
    }
    Ascii_Only(raw, text, lossy);
}

/// JIS X 0208: two octets of 0x21..0x7E per character, read as EUC-JP (the same
/// rows and cells with the high bit set). A pair outside the set becomes "?".
void Jis_X0208_Text(std::string_view raw, std::string& text, bool& lossy) {
    std::string euc;
    euc.reserve(raw.size());
    const auto in_set = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x21 && b <= 0x7E;
    };
    // Goes by pairs; a single octet left at the end fails the first test and is marked as
    // unreadable too.
    for (std::size_t i = 0; i < raw.size(); i += 2) {
        if (i + 1 < raw.size() && in_set(raw[i]) && in_set(raw[i + 1])) {
            // Setting the high bit turns a JIS pair into its EUC-JP form: 0x24 0x22 becomes 0xA4
            // 0xA2, the hiragana "a".
            euc += static_cast<char>(raw[i] | 0x80);
            euc += static_cast<char>(raw[i + 1] | 0x80);
        } else {
            euc += '\xFF'; // never part of EUC-JP: read as one "?"
        }
    }
    if (!Iconv_To_Utf8("EUC-JP", euc, text, lossy)) {
        Ascii_Only(raw, text, lossy);
    }
}

/// A character string's content as a Value.
void Text_Content(Byte_View c, Value& v) {
    v.text.clear();
    v.lossy = false;
    Decode_Character_String(c, v.text, v.lossy);
}

/// One application-tagged primitive value whose tag was read already.
std::string App_Value(Reader& r, const Tag_Info& t, Value& v) {
    using K = Value::Kind;
    if (t.number == 1) { // Boolean: the value sits in the tag
        // Handled before any Take, because the length here is a value and not a count: taking one
        // octet for true would swallow the start of the next tag.
        if (t.length > 1) {
            return "a Boolean of value " + std::to_string(t.length);
        }
        v.kind = K::Boolean;
        v.u = t.length;
        return {};
    }
    Byte_View c;
    if (!r.Take(t.length, c)) {
        return "a value is cut off";
    }
    // The kind decides which field of v is filled: u for unsigned, enumerated, date and time, i
    // for signed, d for both floating-point kinds, text for octets, characters and bits, and
    // object for identifiers. Readers of a Value must look at kind first.
    switch (t.number) {
    case 0:
        v.kind = K::Null;
        return c.empty() ? std::string() : "a Null with content";
    case 2:
        v.kind = K::Unsigned;
        return Unsigned_Content(c, v.u);
    case 3:
        v.kind = K::Signed;
        return Signed_Content(c, v.i);
    case 4: {
        if (c.size() != 4) {
            return "a Real of " + std::to_string(c.size()) + " octets";
        }
        // Assembled by shifts, so the result does not depend on the byte order of the host. The
        // octets 41 C8 00 00 give 25.0.
        const std::uint32_t bits = (std::uint32_t{c[0]} << 24) | (std::uint32_t{c[1]} << 16) |
                                   (std::uint32_t{c[2]} << 8) | c[3];
        v.kind = K::Real;
        v.d = std::bit_cast<float>(bits);
        return {};
    }
    case 5: {
        if (c.size() != 8) {
            return "a Double of " + std::to_string(c.size()) + " octets";
        }
        std::uint64_t bits = 0;
        for (std::uint8_t b : c) {
            bits = (bits << 8) | b;
        }
        v.kind = K::Double;
        v.d = std::bit_cast<double>(bits);
        return {};
    }
    case 6:
        v.kind = K::Octets;
        v.text.assign(c.begin(), c.end());
        return {};
    case 7:
        v.kind = K::Text;
        Text_Content(c, v);
        return {};
    case 8:
        // The first octet counts the unused bits at the end of the last one, so it is at most 7,
        // and it must be 0 when no bits follow. The octets 04 A0 hold the four bits 1010: text
        // gets A0 and u gets 4.
        if (c.empty() || c[0] > 7 || (c.size() == 1 && c[0] != 0)) {
            return "a malformed bit string";
        }
        v.kind = K::Bits;
        v.text.assign(c.begin() + 1, c.end());
        v.u = c[0];
        return {};
    case 9:
        v.kind = K::Enumerated;
        return Unsigned_Content(c, v.u);
    case 10:
    case 11:
        if (c.size() != 4) {
            return "a date or time of " + std::to_string(c.size()) + " octets";
        }
        v.kind = t.number == 10 ? K::Date : K::Time;
        // The four octets are packed as they came, the first in the highest place, without a range
        // check. The date octets 124, 2, 29, 4 become 0x7C021D04.
        v.u = (std::uint64_t{c[0]} << 24) | (std::uint64_t{c[1]} << 16) | (std::uint64_t{c[2]} << 8) |
              c[3];
        return {};
    case 12:
        v.kind = K::Object;
        return Object_Content(c, v.object);
    default:
        return "a reserved application tag " + std::to_string(t.number);
    }
}

/// Skips constructed data after its opening tag `number`, up to and including
/// the matching closing tag. Iterative: the depth is a counter, not a recursion.
std::string Skip_Constructed(Reader& r, std::uint8_t number) {
    // Starts with the tag the caller has already read. Numbers are kept, not just a depth, because
    // each closing tag has to match the one opened last. Every entry added costs at least one
    // octet of input, so the data size bounds the growth.
    std::vector<std::uint8_t> open{number};
    while (!open.empty()) {
        Tag_Info t;
        if (std::string e = r.Tag(t); !e.empty()) {
            return e;
        }
        // Primitive content is stepped over without being decoded. Application Booleans are left
        // out of that Skip in the last branch, as they have no content.
        if (t.form == Tag_Info::Form::Opening) {
            open.push_back(t.number);
        } else if (t.form == Tag_Info::Form::Closing) {
            if (t.number != open.back()) {
                return "a closing tag that does not match its opening tag";
            }
            open.pop_back();
        } else if (!(!t.context && t.number == 1) && !r.Skip(t.length)) {
            return "a value is cut off";
        }
    }
    return {};
}

/// The values between opening tag `number` (already read) and its closing tag.
std::string Value_List(Reader& r, std::uint8_t number, std::vector<Value>& values) {
    values.clear();
    // Ends only at the closing tag or with an error; running out of data is an error from Tag. A
    // closing tag right at the start is a valid empty list.
    for (;;) {
        Tag_Info t;
        if (std::string e = r.Tag(t); !e.empty()) {
            return e;
        }
        if (t.form == Tag_Info::Form::Closing) {
            // Nested pairs are consumed whole by Skip_Constructed, so a closing tag seen here has
            // to be the one of the list.
            if (t.number != number) {
                return "a closing tag that does not match its opening tag";
            }
            return {};
        }
        Value v;
        // Constructed and context-tagged items are not decoded but still get an entry of kind
        // Other, so the count and positions in the list hold. An Unsigned, a constructed item and
        // a Real give three entries.
        if (t.form == Tag_Info::Form::Opening) {
            if (std::string e = Skip_Constructed(r, t.number); !e.empty()) {
                return e;
            }
            v.kind = Value::Kind::Other;
        } else if (t.context) {
            if (!r.Skip(t.length)) {
                return "a value is cut off";
            }
            v.kind = Value::Kind::Other;
        } else if (std::string e = App_Value(r, t, v); !e.empty()) {
            return e;
        }
        values.push_back(std::move(v));
    }
}

/// Expects a context tag `number` of primitive form and returns its content.
std::string Context_Content(Reader& r, std::uint8_t number, Byte_View& c) {
    Tag_Info t;
    if (std::string e = r.Tag(t); !e.empty()) {
        return e;
    }
    // The tag is consumed even when it is the wrong one, so the Reader cannot be used to try
    // something else afterwards. For optional fields ask Next_Is first.
    if (!t.context || t.form != Tag_Info::Form::Primitive || t.number != number) {
        return "context tag " + std::to_string(number) + " expected";
    }
    if (!r.Take(t.length, c)) {
        return "a value is cut off";
    }
    return {};
}

std::string Context_Unsigned32(Reader& r, std::uint8_t number, std::uint32_t& v) {
    Byte_View c;
    if (std::string e = Context_Content(r, number, c); !e.empty()) {
        return e;
    }
    // This limit also means that Unsigned_Content below cannot fail and that the cast loses
    // nothing.
    if (c.empty() || c.size() > 4) {
        return "a number of " + std::to_string(c.size()) + " octets in context tag " +
               std::to_string(number);
    }
    std::uint64_t u = 0;
    Unsigned_Content(c, u);
    v = static_cast<std::uint32_t>(u);
    return {};
}

/// True when the next tag is context tag `number` in the given form.
bool Next_Is(Reader& r, std::uint8_t number, Tag_Info::Form form) {
    Tag_Info t;
    // A malformed tag or the end of the data gives false, not an error; the caller's next real
    // read then reports it.
    return r.Peek(t).empty() && t.context && t.number == number && t.form == form;
}

std::string Expect(Reader& r, std::uint8_t number, Tag_Info::Form form) {
    Tag_Info t;
    if (std::string e = r.Tag(t); !e.empty()) {
        return e;
    }
    if (!t.context || t.number != number || t.form != form) {
        // The message knows only the two bracket forms, so form must be Opening or Closing.
        return std::string(form == Tag_Info::Form::Opening ? "opening" : "closing") + " tag " +
               std::to_string(number) + " expected";
    }
    return {};
}

std::string App_Unsigned32(Reader& r, std::uint8_t app_tag, std::uint32_t& v, const char* what) {
    Tag_Info t;
    if (std::string e = r.Tag(t); !e.empty()) {
        return e;
    }
    // The callers pass tag 2 (unsigned) or 9 (enumerated), and App_Value puts both into u. Other
    // tags would leave the number elsewhere.
    if (t.context || t.number != app_tag || t.form != Tag_Info::Form::Primitive) {
        return std::string(what) + " expected";
    }
    Value value;
    if (std::string e = App_Value(r, t, value); !e.empty()) {
        return e;
    }
    // App_Value accepts up to eight octets, so the range must be checked before the cast.
    if (value.u > 0xFFFFFFFFu) {
        return std::string(what) + " out of range";
    }
    v = static_cast<std::uint32_t>(value.u);
    return {};
}

} // namespace

// ---- Requests -------------------------------------------------------------------

Bytes Encode_Who_Is(std::optional<std::uint32_t> low, std::optional<std::uint32_t> high,
                    bool broadcast) {
    Writer w;
    w.Byte(Npdu_Version);
    w.Byte(0x00);
    w.Byte(0x10); // unconfirmed request
    w.Byte(Service_Who_Is);
    // A range needs both limits; with only one given, none is sent and the request addresses all
    // devices. The range 1 to 300 is encoded as 09 01 1A 01 2C.
    if (low && high) {
        w.Context_Unsigned(0, *low);
        w.Context_Unsigned(1, *high);
    }
    // The flag only picks the function code in the header; sending to a matching address is up to
    // the caller.
    return w.Finish(broadcast ? Bvlc_Original_Broadcast : Bvlc_Original_Unicast);
}

Bytes Encode_Read_Property(std::uint8_t invoke_id, Object_Id object, std::uint32_t property,
                           std::optional<std::uint32_t> index, bool accept_segments) {
    Writer w;
    Confirmed_Header(w, invoke_id, Service_Read_Property, accept_segments);
    w.Context_Object(0, object);
    w.Context_Unsigned(1, property);
    // Tests whether an index was given, not its value: index 0 is sent too and asks for the number
    // of array elements. Without tag 2 the whole property is requested.
    if (index) {
        w.Context_Unsigned(2, *index);
    }
    return w.Finish(Bvlc_Original_Unicast);
}

Bytes Encode_Read_Property_Multiple(std::uint8_t invoke_id,
                                    const std::vector<Read_Access_Spec>& specs,
                                    bool accept_segments) {
    Writer w;
    Confirmed_Header(w, invoke_id, Service_Read_Property_Multiple, accept_segments);
    // Tag numbers start again inside the brackets, so property and index are tags 0 and 1 here,
    // not 1 and 2 as in a single read. The request itself is never segmented, so the list must fit
    // into one APDU.
    for (const Read_Access_Spec& s : specs) {
        w.Context_Object(0, s.object);
        w.Opening(1);
        for (const Property_Reference& p : s.properties) {
            w.Context_Unsigned(0, p.property);
            if (p.index) {
                w.Context_Unsigned(1, *p.index);
            }
        }
        w.Closing(1);
    }
    return w.Finish(Bvlc_Original_Unicast);
}

Bytes Encode_Segment_Ack(std::uint8_t invoke_id, std::uint8_t sequence, std::uint8_t window_size,
                         bool negative) {
    Writer w;
    w.Byte(Npdu_Version);
    w.Byte(0x00);                                                       // no reply expected
    // The high four bits hold PDU type 4 and bit 0 stays clear for the client side. A negative
    // acknowledgement gives 0x42.
    w.Byte(static_cast<std::uint8_t>(0x40 | (negative ? 0x02 : 0x00))); // sent by the client
    w.Byte(invoke_id);
    w.Byte(sequence);
    w.Byte(window_size);
    return w.Finish(Bvlc_Original_Unicast);
}

Bytes Encode_Abort(std::uint8_t invoke_id, std::uint8_t reason) {
    Writer w;
    w.Byte(Npdu_Version);
    w.Byte(0x00);
    w.Byte(0x70); // Abort, sent by the client
    w.Byte(invoke_id);
    w.Byte(reason);
    return w.Finish(Bvlc_Original_Unicast);
}

void Decode_Character_String(Byte_View c, std::string& text, bool& lossy) {
    // Earlier content is dropped first, as the helpers below only append or flag. There is no
    // error return: what cannot be read becomes "?" and sets lossy.
    text.clear();
    lossy = false;
    if (c.empty()) {
        return; // no character set octet: an empty text
    }
    const std::uint8_t set = c[0];
    const std::string_view raw(reinterpret_cast<const char*>(c.data() + 1), c.size() - 1);
    switch (set) {
    case 0: // UTF-8 (ASCII compatible)
        if (Is_Valid_Utf8(raw)) {
            text.assign(raw);
        } else {
            Utf8_Or_Question_Marks(raw, text, lossy);
        }
        return;
    case 1: { // a double-byte code page, its number first
        // The code page number itself is incomplete. No octet at all gives an empty text that is
        // not lossy; a single one gives "?" and is lossy.
        if (raw.size() < 2) {
            lossy = !raw.empty();
            text.assign(raw.size(), '?');
            return;
        }
        // High octet first: 0x03 0xA4 is code page 932. The text starts after these two octets.
        const auto code_page = static_cast<std::uint16_t>(
            (static_cast<unsigned char>(raw[0]) << 8) | static_cast<unsigned char>(raw[1]));
        Code_Page_Text(code_page, raw.substr(2), text, lossy);
        return;
    }
    case 2:
        Jis_X0208_Text(raw, text, lossy);
        return;
    case 3: { // UCS-4, big-endian
        // Rounded down to full characters. Of 10 octets, 8 are read as two characters and the
        // remaining two give a single "?".
        const std::size_t whole = raw.size() / 4 * 4;
        for (std::size_t i = 0; i < whole; i += 4) {
            std::uint32_t cp = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                cp = (cp << 8) | static_cast<std::uint8_t>(raw[i + k]);
            }
            // Checked ahead of Append_Utf8, which would put in U+FFFD without setting lossy.
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                text += '?';
                lossy = true;
            } else {
                Append_Utf8(text, cp);
            }
        }
        if (whole < raw.size()) {
            text += '?';
            lossy = true;
        }
        return;
    }
    case 4: // UCS-2, big-endian (surrogate pairs read as UTF-16)
        // The unit of 2 keeps the text aligned after an unreadable code unit.
        if (!Iconv_To_Utf8("UTF-16BE", raw, text, lossy, 2)) {
            Ascii_Only(raw, text, lossy);
        }
        return;
    case 5: // ISO 8859-1
        for (char ch : raw) {
            // The octet value is the code point. The cast to unsigned keeps 0xE9 from turning
            // negative and then into a huge code point.
            Append_Utf8(text, static_cast<std::uint8_t>(ch));
        }
        return;
    default:
        Ascii_Only(raw, text, lossy);
        // Set even for pure ASCII octets, since their meaning in an unknown character set is
        // uncertain.
        lossy = true;
        return;
    }
}

// ---- Answers --------------------------------------------------------------------

std::string Decode_Message(Byte_View datagram, Message& m) {
    // Clears the results of an earlier message. Fields are filled along the way, so after an error
    // m may be partly set and must not be used.
    m = Message{};
    Reader r(datagram);
    std::uint8_t type = 0, function = 0, hi = 0, lo = 0;
    if (!r.Byte(type) || !r.Byte(function) || !r.Byte(hi) || !r.Byte(lo)) {
        return "shorter than a BVLC header";
    }
    if (type != Bvlc_Type) {
        return "not a BACnet/IP message";
    }
    const std::size_t length = (std::size_t{hi} << 8) | lo;
    // Refuses cut-off datagrams as well as ones with extra octets at the end.
    if (length != datagram.size()) {
        return "the BVLC length " + std::to_string(length) + " differs from the message size " +
               std::to_string(datagram.size());
    }
    if (function == Bvlc_Forwarded_Npdu) {
        if (!r.Skip(6)) { // the original sender's address and port
            return "a forwarded message is cut off";
        }
    } else if (function != Bvlc_Original_Unicast && function != Bvlc_Original_Broadcast) {
        return "BVLC function " + std::to_string(function) + " carries no NPDU";
    }

    std::uint8_t version = 0, control = 0;
    if (!r.Byte(version) || !r.Byte(control)) {
        return "the NPDU header is cut off";
    }
    if (version != Npdu_Version) {
        return "NPDU version " + std::to_string(version);
    }
    const bool has_dnet = (control & 0x20) != 0;
    const bool has_snet = (control & 0x08) != 0;
    std::uint8_t len = 0;
    // Each part must be read in this order, as len has to be known before the address is skipped.
    // A destination may have length 0, which means a broadcast on that network; a source, checked
    // next, may not.
    if (has_dnet && !(r.Skip(2) && r.Byte(len) && r.Skip(len))) {
        return "the NPDU destination is cut off";
    }
    if (has_snet && !(r.Skip(2) && r.Byte(len) && len > 0 && r.Skip(len))) {
        return "the NPDU source is malformed";
    }
    // The hop count belongs to the destination but stands after the source, so it cannot be
    // skipped together with the destination above.
    if (has_dnet && !r.Skip(1)) {
        return "the NPDU hop count is missing";
    }
    // Messages of the network layer carry no APDU. This counts as success, so a caller must look
    // at network_message before using type or service.
    if (control & 0x80) {
        m.network_message = true;
        m.data = {};
        return {};
    }

    std::uint8_t first = 0;
    if (!r.Byte(first)) {
        return "the message holds no APDU";
    }
    // The high four bits are the type, the low four hold flags that depend on it. A type without a
    // case below is refused by the default branch.
    m.type = static_cast<Pdu_Type>(first >> 4);
    switch (m.type) {
    case Pdu_Type::Unconfirmed_Request:
        if (!r.Byte(m.service)) {
            return "an unconfirmed request without its service";
        }
        break;
    case Pdu_Type::Confirmed_Request: {
        m.segmented = (first & 0x08) != 0;
        std::uint8_t sizes = 0;
        // The size octet is only stepped over. In a segmented request the sequence number and
        // window size stand before the service and are skipped as well.
        if (!r.Byte(sizes) || !r.Byte(m.invoke_id) ||
            (m.segmented && !r.Skip(2)) || !r.Byte(m.service)) {
            return "a confirmed request header is cut off";
        }
        break;
    }
    case Pdu_Type::Simple_Ack:
        if (!r.Byte(m.invoke_id) || !r.Byte(m.service)) {
            return "a simple acknowledgement is cut off";
        }
        break;
    case Pdu_Type::Complex_Ack:
        m.segmented = (first & 0x08) != 0;
        // The bit counts only together with the segmented flag: low bits 0x0C mean a segment with
        // more to come, 0x08 the last one.
        m.more_follows = m.segmented && (first & 0x04) != 0;
        // Sequence number and window size are present only in segments; otherwise they keep their
        // defaults. The data of a segment is a slice of the whole answer, so segments have to be
        // joined before the acknowledgement decoders can read them.
        if (!r.Byte(m.invoke_id) ||
            (m.segmented && !(r.Byte(m.sequence_number) && r.Byte(m.window_size))) ||
            !r.Byte(m.service)) {
            return "an acknowledgement header is cut off";
        }
        break;
    case Pdu_Type::Segment_Ack:
        if (!r.Byte(m.invoke_id) || !r.Byte(m.sequence_number) || !r.Byte(m.window_size)) {
            return "a segment acknowledgement is cut off";
        }
        break;
    case Pdu_Type::Error: {
        if (!r.Byte(m.invoke_id) || !r.Byte(m.service)) {
            return "an error header is cut off";
        }
        // Some services wrap the error in context tag 0.
        const bool wrapped = Next_Is(r, 0, Tag_Info::Form::Opening);
        if (wrapped) {
            Tag_Info t;
            // The result can be ignored: Next_Is has just read this same tag without an error.
            r.Tag(t);
        }
        if (std::string e = App_Unsigned32(r, 9, m.error_class, "an error class"); !e.empty()) {
            return e;
        }
        if (std::string e = App_Unsigned32(r, 9, m.error_code, "an error code"); !e.empty()) {
            return e;
        }
        if (wrapped) {
            if (std::string e = Expect(r, 0, Tag_Info::Form::Closing); !e.empty()) {
                return e;
            }
        }
        break;
    }
    case Pdu_Type::Reject:
    case Pdu_Type::Abort:
        if (!r.Byte(m.invoke_id) || !r.Byte(m.reason)) {
            return "a reject or abort is cut off";
        }
        break;
    default:
        return "APDU type " + std::to_string(first >> 4);
    }
    Byte_View rest;
    // Taking exactly what is left cannot fail. The rest is the service payload, and it is empty
    // when the header was the whole message.
    r.Take(r.Left(), rest);
    m.data = rest;
    return {};
}

std::string Decode_I_Am(Byte_View data, I_Am& out) {
    Reader r(data);
    Tag_Info t;
    if (std::string e = r.Tag(t); !e.empty()) {
        return e;
    }
    Value v;
    // Tag 12 is an object identifier. It must come first, followed by maximum APDU length,
    // segmentation and vendor in this fixed order, each with an application tag.
    if (t.context || t.number != 12 || t.form != Tag_Info::Form::Primitive) {
        return "an I-Am without its device identifier";
    }
    if (std::string e = App_Value(r, t, v); !e.empty()) {
        return e;
    }
    if (v.object.type != Object_Device) {
        return "an I-Am for an object of type " + std::to_string(v.object.type);
    }
    // out is filled field by field and not reset beforehand, so its content counts only when the
    // returned string is empty.
    out.device_instance = v.object.instance;
    if (std::string e = App_Unsigned32(r, 2, out.max_apdu, "the maximum APDU length"); !e.empty()) {
        return e;
    }
    if (std::string e = App_Unsigned32(r, 9, out.segmentation, "the segmentation"); !e.empty()) {
        return e;
    }
    if (std::string e = App_Unsigned32(r, 2, out.vendor, "the vendor identifier"); !e.empty()) {
        return e;
    }
    return {};
}

std::string Decode_Read_Property_Ack(Byte_View data, Property_Value& out) {
    out = Property_Value{};
    Reader r(data);
    Byte_View c;
    if (std::string e = Context_Content(r, 0, c); !e.empty()) {
        return e;
    }
    if (std::string e = Object_Content(c, out.object); !e.empty()) {
        return e;
    }
    if (std::string e = Context_Unsigned32(r, 1, out.property); !e.empty()) {
        return e;
    }
    // The array index is optional, so it is looked for without consuming anything; when absent,
    // the next tag must open the value list.
    if (Next_Is(r, 2, Tag_Info::Form::Primitive)) {
        std::uint32_t index = 0;
        if (std::string e = Context_Unsigned32(r, 2, index); !e.empty()) {
            return e;
        }
        out.index = index;
    }
    if (std::string e = Expect(r, 3, Tag_Info::Form::Opening); !e.empty()) {
        return e;
    }
    // Value_List expects its opening tag to be read already, which the Expect above has done. It
    // consumes the closing tag too.
    if (std::string e = Value_List(r, 3, out.values); !e.empty()) {
        return e;
    }
    // The value must be the last thing in the answer; anything behind it makes the whole answer
    // invalid.
    if (!r.At_End()) {
        return "data after the property value";
    }
    return {};
}

std::string Decode_Read_Property_Multiple_Ack(Byte_View data, std::vector<Object_Result>& out) {
    out.clear();
    Reader r(data);
    // Each round reads one object. Empty data gives an empty list without an error, and after an
    // error out still holds the objects completed before it.
    while (!r.At_End()) {
        Object_Result obj;
        Byte_View c;
        if (std::string e = Context_Content(r, 0, c); !e.empty()) {
            return e;
        }
        if (std::string e = Object_Content(c, obj.object); !e.empty()) {
            return e;
        }
        if (std::string e = Expect(r, 1, Tag_Info::Form::Opening); !e.empty()) {
            return e;
        }
        // Also goes on when the next tag is malformed or the data has ended; the read of the
        // property tag then fails and returns, so the loop cannot spin.
        while (!Next_Is(r, 1, Tag_Info::Form::Closing)) {
            Property_Result p;
            if (std::string e = Context_Unsigned32(r, 2, p.property); !e.empty()) {
                return e;
            }
            if (Next_Is(r, 3, Tag_Info::Form::Primitive)) {
                std::uint32_t index = 0;
                if (std::string e = Context_Unsigned32(r, 3, index); !e.empty()) {
                    return e;
                }
                p.index = index;
            }
            // Every property has either its values in tag 4 or an error in tag 5. An error for one
            // property is stored in its result and does not fail the others.
            if (Next_Is(r, 4, Tag_Info::Form::Opening)) {
                Tag_Info t;
                r.Tag(t);
                if (std::string e = Value_List(r, 4, p.values); !e.empty()) {
                    return e;
                }
            } else if (Next_Is(r, 5, Tag_Info::Form::Opening)) {
                Tag_Info t;
                r.Tag(t);
                p.error = true;
                if (std::string e = App_Unsigned32(r, 9, p.error_class, "an error class");
                    !e.empty()) {
                    return e;
                }
                if (std::string e = App_Unsigned32(r, 9, p.error_code, "an error code");
                    !e.empty()) {
                    return e;
                }
                if (std::string e = Expect(r, 5, Tag_Info::Form::Closing); !e.empty()) {
                    return e;
                }
            } else {
                return "a property without a value or an error";
            }
            obj.results.push_back(std::move(p));
        }
        Tag_Info t;
        // Cannot fail, as the loop condition has just read this tag successfully.
        r.Tag(t); // the closing tag 1 seen above
        out.push_back(std::move(obj));
    }
    return {};
}

std::string Reject_Reason_Name(std::uint8_t reason) {
    // The reason is the index into this table, so the order of entries matters: 4 is "invalid
    // tag". Reasons past the end come out as a number, such as "reason 12".
    static constexpr const char* names[] = {
        "other", "buffer overflow", "inconsistent parameters", "invalid parameter data type",
        "invalid tag", "missing required parameter", "parameter out of range",
        "too many arguments", "undefined enumeration", "unrecognized service"};
    return reason < std::size(names) ? names[reason] : "reason " + std::to_string(reason);
}

std::string Abort_Reason_Name(std::uint8_t reason) {
    // Indexed by the abort reason, whose numbering differs from the reject reasons: 4 is
    // "segmentation not supported" here.
    static constexpr const char* names[] = {
        "other", "buffer overflow", "invalid APDU in this state",
        "preempted by a higher priority task", "segmentation not supported", "security error",
        "insufficient security", "window size out of range", "application exceeded reply time",
        "out of resources", "TSM timeout", "APDU too long"};
    return reason < std::size(names) ? names[reason] : "reason " + std::to_string(reason);
}

std::string Error_Name(std::uint32_t error_class, std::uint32_t error_code) {
    static constexpr const char* classes[] = {"device", "object", "property", "resources",
                                              "security", "services", "VT", "communication"};
    // Classes 0 to 7 have names. Class 2 with code 32 gives "property: unknown property", while
    // class 9 with code 200 gives "class 9: code 200".
    std::string s = error_class < std::size(classes) ? classes[error_class]
                                                     : "class " + std::to_string(error_class);
    // The code is named without regard to the class, and one not listed is shown as its number so
    // that no information is lost.
    switch (error_code) {
    case 31: s += ": unknown object"; break;
    case 32: s += ": unknown property"; break;
    case 42: s += ": invalid array index"; break;
    case 50: s += ": property is not an array"; break;
    case 9: s += ": invalid data type"; break;
    case 2: s += ": configuration in progress"; break;
    case 3: s += ": device busy"; break;
    case 27: s += ": read access denied"; break;
    case 29: s += ": service request denied"; break;
    case 0: s += ": other"; break;
    default: s += ": code " + std::to_string(error_code); break;
    }
    return s;
}

} // namespace kt::bacnet

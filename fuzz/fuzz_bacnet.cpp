// The BACnet/IP answer decoder over arbitrary datagrams: BVLC, NPDU and APDU
// header, then the I-Am, ReadProperty and ReadPropertyMultiple service data.
// The input also goes through the character string decoder (every character
// set) and, cut into segments of a segmented ComplexACK, through the segment
// header decoder, whose pieces must join to exactly the input.
//
// Each input is decoded as it came and once more with its BVLC length set to
// its size (a datagram whose length field disagrees is refused at once, so this
// lets the fuzzer reach the layers behind it). Every service decoder also gets
// the whole input as service data. An accepted answer must point only into the
// datagram, hold no more values than it has octets and give its character
// strings as well-formed UTF-8.

#include "bacnet_client/codec.h"
#include "common/text.h"
#include "fuzz_support.h"

#include <algorithm>
#include <vector>

using namespace kt;
using namespace kt::bacnet;

namespace {

bool Inside(Byte_View part, Byte_View whole) {
    if (part.empty()) {
        return true;
    }
    return part.data() >= whole.data() &&
           part.data() + part.size() <= whole.data() + whole.size();
}

void Check_Values(const std::vector<Value>& values, Byte_View data) {
    fuzz::Require(values.size() <= data.size(), "no more values than octets");
    for (const Value& v : values) {
        if (v.kind == Value::Kind::Text) {
            fuzz::Require(Is_Valid_Utf8(v.text), "a character string decodes to UTF-8");
        }
    }
}

void Service_Data(Byte_View data) {
    I_Am i_am;
    Decode_I_Am(data, i_am); // only its safety counts: every field is a plain number

    Property_Value pv;
    const std::string rp = Decode_Read_Property_Ack(data, pv);
    if (rp.empty()) {
        Check_Values(pv.values, data);
    }

    std::vector<Object_Result> objects;
    const std::string rpm = Decode_Read_Property_Multiple_Ack(data, objects);
    if (rpm.empty()) {
        fuzz::Require(objects.size() <= data.size(), "no more objects than octets");
        std::size_t results = 0;
        for (const Object_Result& o : objects) {
            results += o.results.size();
            for (const Property_Result& p : o.results) {
                fuzz::Require(!(p.error && !p.values.empty()), "an error result holds no values");
                Check_Values(p.values, data);
            }
        }
        fuzz::Require(results <= data.size(), "no more results than octets");
    }
}

void Character_String(Byte_View content) {
    std::string text;
    bool lossy = false;
    Decode_Character_String(content, text, lossy);
    fuzz::Require(Is_Valid_Utf8(text), "a character string decodes to UTF-8");
    if (!content.empty() && content[0] == 0 && !lossy) {
        fuzz::Require(text.size() == content.size() - 1, "readable UTF-8 stays as it is");
    }
}

/// A BACnet/IP datagram holding one segment of a ComplexACK to ReadProperty.
std::vector<std::uint8_t> Segment(Byte_View part, std::uint8_t sequence, bool more) {
    std::vector<std::uint8_t> d = {0x81,
                                   0x0A,
                                   0,
                                   0,
                                   0x01,
                                   0x00,
                                   static_cast<std::uint8_t>(0x38 | (more ? 0x04 : 0)),
                                   0x07,
                                   sequence,
                                   1,
                                   Service_Read_Property};
    d.insert(d.end(), part.begin(), part.end());
    d[2] = static_cast<std::uint8_t>(d.size() >> 8);
    d[3] = static_cast<std::uint8_t>(d.size());
    return d;
}

/// The input as the service data of a segmented answer: cut into pieces whose
/// sizes the input's first octet sets, each put in a segment, decoded and
/// joined as the client does; the joined data must be the input.
void Segments(Byte_View input) {
    if (input.empty() || input.size() > 0xFF00) {
        return;
    }
    const std::size_t piece = 1 + input[0] % 64;
    std::vector<std::uint8_t> joined;
    std::uint8_t sequence = 0;
    for (std::size_t at = 0; at < input.size(); at += piece, ++sequence) {
        const std::size_t n = std::min(piece, input.size() - at);
        const bool more = at + n < input.size();
        const std::vector<std::uint8_t> d = Segment(input.subspan(at, n), sequence, more);
        Message m;
        fuzz::Require(Decode_Message(d, m).empty(), "a well-formed segment decodes");
        fuzz::Require(m.type == Pdu_Type::Complex_Ack && m.segmented, "a segment is a segment");
        fuzz::Require(m.sequence_number == sequence && m.more_follows == more && m.window_size == 1,
                      "the segment header reads back");
        joined.insert(joined.end(), m.data.begin(), m.data.end());
    }
    fuzz::Require(joined.size() == input.size() &&
                      std::equal(joined.begin(), joined.end(), input.begin()),
                  "the segments join to the answer");
    Service_Data(joined);
}

void Datagram(Byte_View datagram) {
    Message m;
    if (!Decode_Message(datagram, m).empty()) {
        return;
    }
    fuzz::Require(Inside(m.data, datagram), "the service data lie inside the datagram");
    if (!m.network_message) {
        Service_Data(m.data);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Byte_View input(data, size);
    Datagram(input);
    if (size >= 4 && size <= 0xFFFF) {
        std::vector<std::uint8_t> fixed(data, data + size);
        fixed[2] = static_cast<std::uint8_t>(size >> 8);
        fixed[3] = static_cast<std::uint8_t>(size);
        Datagram(fixed);
    }
    Service_Data(input);
    Character_String(input);
    Segments(input);
    return 0;
}

// The BACnet/IP answer decoder over arbitrary datagrams: BVLC, NPDU and APDU
// header, then the I-Am, ReadProperty and ReadPropertyMultiple service data.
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
    return 0;
}

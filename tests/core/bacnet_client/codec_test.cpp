// Encoding of the requests and decoding of the answers, byte by byte, and the
// decoder's refusal of truncated or inconsistent data.

#include "bacnet_client/codec.h"

#include <gtest/gtest.h>

#include <string>

using namespace kt::bacnet;

namespace {

Bytes Hex(const std::string& hex) {
    Bytes b;
    std::string digits;
    for (char c : hex) {
        if (c != ' ') {
            digits += c;
        }
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        b.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return b;
}

/// A BACnet/IP unicast datagram around an APDU (NPDU without routing).
Bytes Datagram(const std::string& apdu_hex) {
    Bytes d = Hex("810A0000 0100" + apdu_hex);
    d[2] = static_cast<std::uint8_t>(d.size() >> 8);
    d[3] = static_cast<std::uint8_t>(d.size());
    return d;
}

const Object_Id Device_1234{8, 1234};

} // namespace

TEST(BACnet_Codec, Requests_Are_Encoded_Exactly) {
    // Who-Is without and with a range, as a broadcast and as a unicast.
    EXPECT_EQ(Encode_Who_Is(std::nullopt, std::nullopt), Hex("810B0008 0100 1008"));
    EXPECT_EQ(Encode_Who_Is(1234, 1234, false), Hex("810A000E 0100 1008 0A04D2 1A04D2"));
    EXPECT_EQ(Encode_Who_Is(0, 4194303), Hex("810B000E 0100 1008 0900 1B3FFFFF"));
    // ReadProperty of the object-list, whole and one element; the request
    // expects a reply, accepts no segments and answers of up to 1476 octets.
    EXPECT_EQ(Encode_Read_Property(1, Device_1234, Prop_Object_List),
              Hex("810A0011 0104 0005010C 0C020004D2 194C"));
    EXPECT_EQ(Encode_Read_Property(255, Device_1234, Prop_Object_List, 300),
              Hex("810A0014 0104 0005FF0C 0C020004D2 194C 2A012C"));
    // ReadPropertyMultiple: two objects, one property with an array index.
    EXPECT_EQ(Encode_Read_Property_Multiple(
                  7, {{{0, 1}, {{Prop_Object_Name, {}}, {Prop_Priority_Array, 0}}},
                      {{4, 4194302}, {{Prop_Description, {}}}}}),
              Hex("810A0020 0104 0005070E 0C00000001 1E 094D 0957 1900 1F"
                  " 0C013FFFFE 1E 091C 1F"));
}

TEST(BACnet_Codec, Answers_Are_Decoded) {
    Message m; // m.data points into the datagram: each is kept in a variable
    // I-Am of device 1234: max APDU 1476, no segmentation, vendor 999.
    const Bytes i_am_datagram = Datagram("1000 C4020004D2 2205C4 9103 2203E7");
    ASSERT_EQ(Decode_Message(i_am_datagram, m), "");
    EXPECT_EQ(m.type, Pdu_Type::Unconfirmed_Request);
    EXPECT_EQ(m.service, Service_I_Am);
    I_Am i_am;
    ASSERT_EQ(Decode_I_Am(m.data, i_am), "");
    EXPECT_EQ(i_am.device_instance, 1234u);
    EXPECT_EQ(i_am.max_apdu, 1476u);
    EXPECT_EQ(i_am.segmentation, 3u);
    EXPECT_EQ(i_am.vendor, 999u);

    // ReadProperty acknowledgement: object-list with two identifiers.
    const Bytes rp_datagram = Datagram("30090C 0C020004D2 194C 3E C4020004D2 C400000001 3F");
    ASSERT_EQ(Decode_Message(rp_datagram, m), "");
    EXPECT_EQ(m.type, Pdu_Type::Complex_Ack);
    EXPECT_EQ(m.invoke_id, 9);
    Property_Value pv;
    ASSERT_EQ(Decode_Read_Property_Ack(m.data, pv), "");
    EXPECT_EQ(pv.object, Device_1234);
    EXPECT_EQ(pv.property, Prop_Object_List);
    EXPECT_FALSE(pv.index.has_value());
    ASSERT_EQ(pv.values.size(), 2u);
    EXPECT_EQ(pv.values[1].kind, Value::Kind::Object);
    EXPECT_EQ(pv.values[1].object, (Object_Id{0, 1}));

    // ReadPropertyMultiple acknowledgement: a name in UCS-2, a description in
    // ISO 8859-1 given with an extended length, an error for priority-array.
    const std::string latin1_desc = "75 0B 05 53FC6420 4F737420 4869"; // "Süd Ost Hi", 1 + 10 octets
    const Bytes rpm_datagram = Datagram("300A0E 0C00000001 1E 294D 4E 75 05 04 004120AC 4F"
                                        " 291C 4E " + latin1_desc + " 4F"
                                        " 2957 3900 5E 9102 9120 5F 1F");
    ASSERT_EQ(Decode_Message(rpm_datagram, m), "");
    std::vector<Object_Result> objects;
    ASSERT_EQ(Decode_Read_Property_Multiple_Ack(m.data, objects), "");
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(objects[0].results.size(), 3u);
    EXPECT_EQ(objects[0].results[0].values.at(0).text, "A\u20AC");
    EXPECT_EQ(objects[0].results[1].values.at(0).text, "S\u00FCd Ost Hi");
    EXPECT_TRUE(objects[0].results[2].error);
    EXPECT_EQ(objects[0].results[2].index, 0u);
    EXPECT_EQ(objects[0].results[2].error_class, 2u);
    EXPECT_EQ(objects[0].results[2].error_code, 32u);

    // Error (also wrapped in context tag 0), Reject and Abort.
    ASSERT_EQ(Decode_Message(Datagram("50030C 9102 9120"), m), "");
    EXPECT_EQ(m.type, Pdu_Type::Error);
    EXPECT_EQ(m.error_code, 32u);
    ASSERT_EQ(Decode_Message(Datagram("50030E 0E 9105 9109 0F"), m), "");
    EXPECT_EQ(m.error_class, 5u);
    ASSERT_EQ(Decode_Message(Datagram("600409"), m), "");
    EXPECT_EQ(m.type, Pdu_Type::Reject);
    EXPECT_EQ(m.reason, Reject_Unrecognized_Service);
    ASSERT_EQ(Decode_Message(Datagram("710504"), m), "");
    EXPECT_EQ(m.type, Pdu_Type::Abort);
    EXPECT_EQ(m.invoke_id, 5);
    EXPECT_EQ(m.reason, Abort_Segmentation_Not_Supported);

    // An answer that came through a router carries its source network: the APDU
    // is found behind it.
    const Bytes routed = Hex("810A000D 0108 0005 01 2A 710504");
    ASSERT_EQ(Decode_Message(routed, m), "");
    EXPECT_EQ(m.reason, Abort_Segmentation_Not_Supported);
}

TEST(BACnet_Codec, Every_Truncation_Is_A_Clear_Error) {
    // Valid service data of each kind; every shorter prefix must be refused
    // (with a reason) and never read past its end.
    const Bytes rp = Hex("0C020004D2 194C 2A0001 3E C4020004D2 C400000001 3F");
    const Bytes rpm = Hex("0C00000001 1E 294D 4E 7505004E616D65 4F 2957 3900 5E 9102 9120 5F 1F");
    const Bytes i_am = Hex("C4020004D2 2205C4 9103 2203E7");
    for (std::size_t n = 0; n < rp.size(); ++n) {
        Property_Value pv;
        EXPECT_NE(Decode_Read_Property_Ack(Byte_View(rp.data(), n), pv), "") << n;
    }
    for (std::size_t n = 1; n < rpm.size(); ++n) { // 0 octets: an empty list
        std::vector<Object_Result> r;
        EXPECT_NE(Decode_Read_Property_Multiple_Ack(Byte_View(rpm.data(), n), r), "") << n;
    }
    for (std::size_t n = 0; n < i_am.size(); ++n) {
        I_Am a;
        EXPECT_NE(Decode_I_Am(Byte_View(i_am.data(), n), a), "") << n;
    }
    // Whole datagrams cut short, with the BVLC length left as it was and with it
    // made to match the shorter datagram.
    const Bytes error = Datagram("50030C 9102 9120");
    for (std::size_t n = 0; n < error.size(); ++n) {
        Bytes cut(error.begin(), error.begin() + static_cast<long>(n));
        Message m;
        EXPECT_NE(Decode_Message(cut, m), "") << n;
        if (n >= 4) {
            cut[2] = 0;
            cut[3] = static_cast<std::uint8_t>(n);
            EXPECT_NE(Decode_Message(cut, m), "") << "length fixed, " << n;
        }
    }
}

TEST(BACnet_Codec, Inconsistent_Data_Is_Refused) {
    struct Case {
        const char* what;
        std::string data_hex;
    };
    // ReadProperty acknowledgements whose values lie.
    const Case cases[] = {
        {"length claims 4 GB", "0C020004D2 194C 3E 75FF FFFFFFFF 00 3F"},
        {"length claims 65535", "0C020004D2 194C 3E 75FE FFFF 00 3F"},
        {"closing tag of another number", "0C020004D2 194C 3E C4020004D2 4F"},
        {"no closing tag", "0C020004D2 194C 3E C4020004D2"},
        {"nested openings never closed", "0C020004D2 194C 3E 0E 1E 2E 3E 4E"},
        {"application tag with opening mark", "0C020004D2 194C 3E 26 3F"},
        {"reserved application tag", "0C020004D2 194C 3E D100 3F"},
        {"unsigned of nine octets", "0C020004D2 194C 3E 2509 010203040506070809 3F"},
        {"object identifier of three octets", "0C020004D2 194C 3E C3020004 3F"},
        {"Boolean of value 2", "0C020004D2 194C 3E 12 3F"},
        {"bit string with 8 unused bits", "0C020004D2 194C 3E 8208FF 3F"},
        {"data after the value", "0C020004D2 194C 3E 3F 00"},
        {"property id of five octets", "0C020004D2 1D05 0000000001 3E 3F"},
        {"object tag missing", "194C 3E 3F"},
    };
    for (const Case& c : cases) {
        Property_Value pv;
        EXPECT_NE(Decode_Read_Property_Ack(Hex(c.data_hex), pv), "") << c.what;
    }

    Message m;
    EXPECT_NE(Decode_Message(Hex("810A0010 0100 1000"), m), "") << "BVLC length too large";
    EXPECT_NE(Decode_Message(Hex("810A0007 0100 1000"), m), "") << "BVLC length too small";
    EXPECT_NE(Decode_Message(Hex("820A0007 010010"), m), "") << "not BACnet/IP";
    EXPECT_NE(Decode_Message(Hex("81050008 01001000"), m), "") << "BVLC function without NPDU";
    EXPECT_NE(Decode_Message(Hex("810A0008 02001000"), m), "") << "NPDU version 2";
    EXPECT_NE(Decode_Message(Hex("810A000A 0108 0005 05"), m), "") << "source address cut off";
    EXPECT_NE(Decode_Message(Hex("810A0008 0100 9000"), m), "") << "APDU type 9";
    EXPECT_NE(Decode_Message(Hex("810A000A 0100 500101 91"), m), "") << "error code missing";
    // A network-layer message is no APDU: decoded, marked, skipped by the client.
    ASSERT_EQ(Decode_Message(Hex("810A0008 0180 0100"), m), "");
    EXPECT_TRUE(m.network_message);
}

TEST(BACnet_Codec, Character_Strings_Of_Every_Set) {
    struct Case {
        const char* content_hex; // character set octet first
        const char* text;
        bool lossy;
    };
    const Case cases[] = {
        {"", "", false},
        {"00 41C3A9", "A\u00E9", false},
        {"00 41FF42", "A?B", true},
        {"00 41 FDBCBCBCBCBC 42", "A??????B", true},           // an obsolete six-octet form
        {"01 03A4 836583588367", "\u30C6\u30B9\u30C8", false}, // code page 932
        {"01 03A8 CEC2B6C8", "\u6E29\u5EA6", false},           // 936
        {"01 03B5 BFC2B5B5", "\uC628\uB3C4", false},           // 949
        {"01 03B6 B7C5ABD7", "\u6EAB\u5EA6", false},           // 950
        {"01 03A4 41 8365 FF 83", "A\u30C6??", true},          // a stray byte, a cut-off pair
        {"01 FFFF 41C3", "A?", true},                          // a code page iconv lacks
        {"01 03", "?", true},                                  // the code page cut off
        {"02 467C4B5C", "\u65E5\u672C", false},                // JIS X 0208
        {"02 467C41", "\u65E5?", true},
        {"02 7F7F 467C", "?\u65E5", true},
        {"03 000003A9 0001F600", "\u03A9\U0001F600", false},
        {"03 00110000 000041", "??", true},
        {"04 03A9 D83DDE00", "\u03A9\U0001F600", false},
        {"04 D800 0041", "?A", true},
        {"05 41E9", "A\u00E9", false},
        {"06 41E9", "A?", true}, // a character set that does not exist
    };
    for (const Case& c : cases) {
        std::string text = "not cleared";
        bool lossy = !c.lossy;
        Decode_Character_String(Hex(c.content_hex), text, lossy);
        EXPECT_EQ(text, c.text) << c.content_hex;
        EXPECT_EQ(lossy, c.lossy) << c.content_hex;
    }
    // In an answer, a name that cannot be read in full is no decoding error: it
    // is marked.
    Property_Value pv;
    ASSERT_EQ(Decode_Read_Property_Ack(Hex("0C00000001 194D 3E 75 06 01 03A4 8365FF 3F"), pv), "");
    ASSERT_EQ(pv.values.size(), 1u);
    EXPECT_EQ(pv.values[0].text, "\u30C6?");
    EXPECT_TRUE(pv.values[0].lossy);
}

TEST(BACnet_Codec, Segmented_Answers_And_Their_Acknowledgements) {
    // A request that accepts a segmented answer of any number of segments.
    EXPECT_EQ(Encode_Read_Property(1, Device_1234, Prop_Object_List, std::nullopt, true),
              Hex("810A0011 0104 0275010C 0C020004D2 194C"));
    EXPECT_EQ(Encode_Read_Property_Multiple(2, {{{0, 1}, {{Prop_Object_Name, {}}}}}, true),
              Hex("810A0013 0104 0275020E 0C00000001 1E 094D 1F"));
    // SegmentACK (positive, negative) and Abort, sent by the client.
    EXPECT_EQ(Encode_Segment_Ack(9, 3, 1), Hex("810A000A 0100 40090301"));
    EXPECT_EQ(Encode_Segment_Ack(9, 255, 1, true), Hex("810A000A 0100 4209FF01"));
    EXPECT_EQ(Encode_Abort(9, Abort_Tsm_Timeout), Hex("810A0009 0100 70090A"));

    Message m;
    const Bytes first = Datagram("3C 09 00 04 0C 0C020004D2");
    ASSERT_EQ(Decode_Message(first, m), "");
    EXPECT_EQ(m.type, Pdu_Type::Complex_Ack);
    EXPECT_TRUE(m.segmented);
    EXPECT_TRUE(m.more_follows);
    EXPECT_EQ(m.sequence_number, 0);
    EXPECT_EQ(m.window_size, 4);
    EXPECT_EQ(m.service, Service_Read_Property);
    EXPECT_EQ(Bytes(m.data.begin(), m.data.end()), Hex("0C020004D2"));
    const Bytes last = Datagram("38 09 01 04 0C 194C");
    ASSERT_EQ(Decode_Message(last, m), "");
    EXPECT_TRUE(m.segmented);
    EXPECT_FALSE(m.more_follows);
    EXPECT_EQ(m.sequence_number, 1);
    const Bytes ack = Datagram("41 09 07 01");
    ASSERT_EQ(Decode_Message(ack, m), "");
    EXPECT_EQ(m.type, Pdu_Type::Segment_Ack);
    EXPECT_EQ(m.sequence_number, 7);
    EXPECT_EQ(m.window_size, 1);
    EXPECT_NE(Decode_Message(Datagram("3C 09 00"), m), "") << "segment header cut off";
}

#pragma once
// Encoding and decoding of the BACnet/IP messages the object reader uses: BVLC,
// NPDU without routing, and the APDUs of Who-Is / I-Am, ReadProperty and
// ReadPropertyMultiple with their Error, Reject and Abort answers, the segments
// of a segmented answer and the SegmentACKs that acknowledge them.
//
// The decoder takes every length and count from the wire as a claim to check:
// a field that runs past its enclosing data, an unknown tag form or a nesting
// that does not close is a decode error with a short reason, never a read past
// the buffer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kt::bacnet {

using Bytes = std::vector<std::uint8_t>;
using Byte_View = std::span<const std::uint8_t>;

inline constexpr std::uint16_t Default_Port = 47808; // 0xBAC0
inline constexpr std::uint32_t Max_Instance = 4194303; // 22 bits; 4194303 means "any"

// Object types and properties the reader asks about.
inline constexpr int Object_Device = 8;
inline constexpr std::uint32_t Prop_Description = 28;
inline constexpr std::uint32_t Prop_Object_List = 76;
inline constexpr std::uint32_t Prop_Object_Name = 77;
inline constexpr std::uint32_t Prop_Priority_Array = 87;

// Confirmed and unconfirmed service choices.
inline constexpr std::uint8_t Service_Read_Property = 12;
inline constexpr std::uint8_t Service_Read_Property_Multiple = 14;
inline constexpr std::uint8_t Service_I_Am = 0;
inline constexpr std::uint8_t Service_Who_Is = 8;

// Abort and Reject reasons the reader acts on.
inline constexpr std::uint8_t Abort_Segmentation_Not_Supported = 4;
inline constexpr std::uint8_t Abort_Tsm_Timeout = 10;
inline constexpr std::uint8_t Abort_Apdu_Too_Long = 11;
inline constexpr std::uint8_t Reject_Unrecognized_Service = 9;

struct Object_Id {
    int type = 0;               // 0..1023
    std::uint32_t instance = 0; // 0..4194303
    friend bool operator==(const Object_Id&, const Object_Id&) = default;
};

/// One application-tagged value. Constructed (context-tagged) data inside a
/// value list is kept as kind Other.
struct Value {
    enum class Kind { Null, Boolean, Unsigned, Signed, Real, Double, Octets, Text, Bits,
                      Enumerated, Date, Time, Object, Other };
    Kind kind = Kind::Null;
    std::uint64_t u = 0; // Boolean, Unsigned, Enumerated
    std::int64_t i = 0;  // Signed
    double d = 0;        // Real, Double
    std::string text;    // Text as UTF-8
    Object_Id object;    // Object
    bool lossy = false;  // Text: some characters could not be read and are "?"
};

// ---- Requests ---------------------------------------------------------------

/// Who-Is, optionally limited to device instances low..high, in an
/// Original-Broadcast-NPDU (as Who-Is goes out) or an Original-Unicast-NPDU.
Bytes Encode_Who_Is(std::optional<std::uint32_t> low, std::optional<std::uint32_t> high,
                    bool broadcast = true);

/// ReadProperty as a confirmed request for answers of up to 1476 octets. With
/// `accept_segments` the request allows a segmented answer of any number of
/// segments; otherwise the device must answer in one piece.
Bytes Encode_Read_Property(std::uint8_t invoke_id, Object_Id object, std::uint32_t property,
                           std::optional<std::uint32_t> index = std::nullopt,
                           bool accept_segments = false);

struct Property_Reference {
    std::uint32_t property = 0;
    std::optional<std::uint32_t> index;
};
struct Read_Access_Spec {
    Object_Id object;
    std::vector<Property_Reference> properties;
};
Bytes Encode_Read_Property_Multiple(std::uint8_t invoke_id,
                                    const std::vector<Read_Access_Spec>& specs,
                                    bool accept_segments = false);

/// The client's SegmentACK for segment `sequence` of the answer to `invoke_id`:
/// positive, or negative (asking again for what follows `sequence`).
Bytes Encode_Segment_Ack(std::uint8_t invoke_id, std::uint8_t sequence, std::uint8_t window_size,
                         bool negative = false);

/// An Abort sent by the client, ending the transaction of `invoke_id`.
Bytes Encode_Abort(std::uint8_t invoke_id, std::uint8_t reason);

// ---- Answers ----------------------------------------------------------------

enum class Pdu_Type : std::uint8_t {
    Confirmed_Request = 0,
    Unconfirmed_Request = 1,
    Simple_Ack = 2,
    Complex_Ack = 3,
    Segment_Ack = 4,
    Error = 5,
    Reject = 6,
    Abort = 7,
};

/// One received datagram, decoded down to its APDU header. `data` points into
/// the datagram: the service data after the header.
struct Message {
    bool network_message = false; // an NPDU of the network layer (no APDU)
    Pdu_Type type = Pdu_Type::Unconfirmed_Request;
    bool segmented = false;       // a segment of a segmented answer
    bool more_follows = false;    // a segment that is not the last
    std::uint8_t sequence_number = 0; // segment number (and of a SegmentACK)
    std::uint8_t window_size = 0;     // proposed (segment) or actual (SegmentACK)
    std::uint8_t invoke_id = 0;
    std::uint8_t service = 0;     // service choice (not for Reject and Abort)
    std::uint8_t reason = 0;      // Reject and Abort
    std::uint32_t error_class = 0; // Error
    std::uint32_t error_code = 0;
    Byte_View data;
};

/// Decodes BVLC, NPDU and the APDU header (and an Error's class and code).
/// Empty string on success, else the reason.
std::string Decode_Message(Byte_View datagram, Message& message);

struct I_Am {
    std::uint32_t device_instance = 0;
    std::uint32_t max_apdu = 0;
    std::uint32_t segmentation = 0; // 0 both, 1 transmit, 2 receive, 3 none
    std::uint32_t vendor = 0;
};
std::string Decode_I_Am(Byte_View data, I_Am& out);

struct Property_Value {
    Object_Id object;
    std::uint32_t property = 0;
    std::optional<std::uint32_t> index;
    std::vector<Value> values;
};
std::string Decode_Read_Property_Ack(Byte_View data, Property_Value& out);

struct Property_Result {
    std::uint32_t property = 0;
    std::optional<std::uint32_t> index;
    bool error = false;
    std::uint32_t error_class = 0;
    std::uint32_t error_code = 0;
    std::vector<Value> values;
};
struct Object_Result {
    Object_Id object;
    std::vector<Property_Result> results;
};
std::string Decode_Read_Property_Multiple_Ack(Byte_View data, std::vector<Object_Result>& out);

/// The text of a character string's content (character set octet first) as
/// UTF-8: UTF-8 (0), a double-byte code page named in the string (1), JIS X 0208
/// (2), UCS-4 (3), UCS-2 (4) and ISO 8859-1 (5). What cannot be read (a byte
/// sequence the character set lacks, an unknown code page or character set)
/// becomes "?" and sets `lossy`; a string never fails as a whole.
void Decode_Character_String(Byte_View content, std::string& text, bool& lossy);

/// Short English names of Reject and Abort reasons and error codes, for messages.
std::string Reject_Reason_Name(std::uint8_t reason);
std::string Abort_Reason_Name(std::uint8_t reason);
std::string Error_Name(std::uint32_t error_class, std::uint32_t error_code);

} // namespace kt::bacnet

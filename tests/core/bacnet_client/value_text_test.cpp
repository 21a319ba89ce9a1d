// Values as the device check shows them: the application type and the value.

#include "bacnet_client/value_text.h"

#include <gtest/gtest.h>

using namespace kt::bacnet;

namespace {

// Sets only the kind; the caller then fills the member that kind uses: d for Real and Double, i
// for Signed, u for Boolean, Enumerated, Date and Time, text for strings.
Value Make(Value::Kind kind) {
    Value v;
    v.kind = kind;
    return v;
}

} // namespace

TEST(Value_Text, Names_The_Type_And_Writes_The_Value) {
    using K = Value::Kind;
    struct Case {
        Value value;
        const char* text;
        int tag;
    };
    Value real = Make(K::Real);
    real.d = 21.5f;
    Value tenth = Make(K::Real);
    tenth.d = 0.1f; // the float's shortest form, not its double expansion
    Value dbl = Make(K::Double);
    dbl.d = -1234.5678;
    Value boolean = Make(K::Boolean);
    boolean.u = 1;
    Value sgn = Make(K::Signed);
    sgn.i = -40;
    Value text = Make(K::Text);
    // The inner quotes are expected to come out as they are, without escaping.
    text.text = "Hall \"A\"";
    Value octets = Make(K::Octets);
    octets.text = std::string("\x0A\xFF", 2);
    Value bits = Make(K::Bits); // status flags: 4 bits used of one octet
    bits.text = std::string("\x40", 1);
    // For Bits, u holds the number of used bits, read from the highest down: 0x40 is 01000000, so
    // four bits give 0100.
    bits.u = 4;
    Value date = Make(K::Date);
    // One octet per part, the year counted from 1900: 0x7E is 126, so 2026, then 0x0C is 12 and
    // 0x12 is 18.
    date.u = 0x7E0C12FF; // 2026-12-18, weekday unspecified
    Value any_year = Make(K::Date);
    // A year octet of 0xFF means any year and is written as an asterisk.
    any_year.u = 0xFF0C12FF;
    Value time = Make(K::Time);
    // Hour, minute, second and hundredths, one octet each: 0x0C, 0x1E, 0x00, 0x05 give
    // 12:30:00.05.
    time.u = 0x0C1E0005;
    Value object = Make(K::Object);
    object.object = {8, 1234};
    Value enumerated = Make(K::Enumerated);
    enumerated.u = 1;
    const Case cases[] = {
        {real, "REAL 21.5", 4},
        {tenth, "REAL 0.1", 4},
        {dbl, "DOUBLE -1234.5678", 5},
        {boolean, "BOOLEAN TRUE", 1},
        {sgn, "SIGNED -40", 3},
        {text, "CHARACTER STRING \"Hall \"A\"\"", 7},
        {octets, "OCTET STRING 0AFF", 6},
        {bits, "BIT STRING 0100", 8},
        {date, "DATE 2026-12-18", 10},
        {any_year, "DATE *-12-18", 10},
        {time, "TIME 12:30:00.05", 11},
        {object, "OBJECT IDENTIFIER (8, 1234)", 12},
        {enumerated, "ENUMERATED 1", 9},
        {Make(K::Null), "NULL", 0},
        {Make(K::Other), "constructed data", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value_Text(c.value), c.text);
        EXPECT_EQ(Application_Tag(c.value), c.tag) << c.text;
    }
    EXPECT_EQ(Values_Text({real, enumerated}), "REAL 21.5, ENUMERATED 1");
    EXPECT_EQ(Application_Type_Name(2), "UNSIGNED");
    // A tag without a type name gives an empty text.
    EXPECT_EQ(Application_Type_Name(13), "");
}

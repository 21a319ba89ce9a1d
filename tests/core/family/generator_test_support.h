#pragma once
// What the generator tests share: the maker's values of the tests and line
// lookups in a generated text.

#include "family/description_files/maker_values.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kt::test {

/// The maker's values of tests/fixtures/description_files/maker.conf.
inline Maker_Values Test_Maker() {
    Maker_Values m = Builtin_Maker_Values();
    std::string error;
    EXPECT_TRUE(Apply_Maker_File(Fixture("description_files/maker.conf"), m, error)) << error;
    return m;
}

/// The lines of a text whose lines all end in CR LF (a failure when one does not).
inline std::vector<std::string> Crlf_Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text does not end in CR LF";
            break;
        }
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare CR or LF in: " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

inline bool Has_Line(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

} // namespace kt::test

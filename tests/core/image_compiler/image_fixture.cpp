/*
 * Turns a readable hex listing into a byte image, dumps bytes back as hex text, and builds small
 * configuration folders from XML fragments. Tests wrap their elements with the two XML functions,
 * hand the results to Project, and then let the compiler work on its folder.
 */
#include "image_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kt::test {

std::vector<std::uint8_t> Read_Hex_Image(const std::filesystem::path& path, std::size_t size) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::vector<std::uint8_t> image(size, 0);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        // The offset is decimal and the bytes are hexadecimal: "10: 05 1F" sets image[10] to 5 and
        // image[11] to 31. Each byte advances the offset, and at() throws for one that lies past
        // the requested size instead of writing outside the image.
        std::size_t offset = std::stoul(line.substr(0, colon));
        std::istringstream bytes(line.substr(colon + 1));
        std::string h;
        while (bytes >> h) {
            image.at(offset++) = static_cast<std::uint8_t>(std::stoul(h, nullptr, 16));
        }
    }
    return image;
}

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        if (i) {
            s += ' ';
        }
        s += buf;
    }
    return s;
}

Project::Project(const std::string& par_gen, const std::string& access) {
    std::filesystem::create_directory(dir / "bin");
    if (!par_gen.empty()) {
        Write_File(dir / "ParGen.xml", par_gen);
    }
    if (!access.empty()) {
        Write_File(dir / "BACnet_Master_Access.xml", access);
    }
}

std::string Par_Gen_Xml(const std::string& elements) {
    return "<Par_Gen>" + elements + "</Par_Gen>\n<!--SW_VERSION = 1.203-->\n";
}

std::string Access_Xml(const std::string& read_rows, const std::string& write_rows) {
    return "<BACnet_Master_Access><BACnet_Read>" + read_rows + "</BACnet_Read><BACnet_Write>" +
           write_rows + "</BACnet_Write></BACnet_Master_Access>\n<!--SW_VERSION = 1.203-->\n";
}

} // namespace kt::test

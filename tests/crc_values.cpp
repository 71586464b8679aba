// The CRCs of the engine of tarvo/crc.h for crc_oracle.py, which compares
// them with crcmod's. With the argument "catalogue" it lists the catalogue:
//   name width poly init refin refout xorout check
// and otherwise reads lines of parameters and data, all in hexadecimal:
//   width poly init refin refout xorout data
// and prints for each the CRC of the data in one call and in two, the
// second continuing from the first at a split given by the data's length.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tarvo/crc.h"

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "catalogue") {
        for (const auto &e : tarvo::catalogue::entries) {
            const auto &p = e.parameters;
            std::printf("%s %u %llx %llx %d %d %llx %llx\n", e.name, p.width, static_cast<unsigned long long>(p.poly),
                        static_cast<unsigned long long>(p.init), p.refin, p.refout,
                        static_cast<unsigned long long>(p.xorout), static_cast<unsigned long long>(e.check));
        }
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        tarvo::crc_parameters p{};
        int refin = 0, refout = 0;
        std::string hex;
        in >> std::hex >> p.width >> p.poly >> p.init >> refin >> refout >> p.xorout >> hex;
        p.refin = refin != 0;
        p.refout = refout != 0;
        std::vector<unsigned char> data;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            data.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        const tarvo::crc_engine engine(p);
        const std::size_t split = data.size() / 3;
        const std::uint64_t whole = engine.checksum(data.data(), data.size());
        const std::uint64_t pieces =
            engine.checksum(data.data() + split, data.size() - split, engine.checksum(data.data(), split));
        std::printf("%llx %llx\n", static_cast<unsigned long long>(whole), static_cast<unsigned long long>(pieces));
    }
    return 0;
}

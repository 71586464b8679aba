#pragma once
// Random test data from a seeded generator, the same on every run.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

inline std::vector<unsigned char> random_bytes(std::mt19937 &random, std::size_t length)
{
    std::vector<unsigned char> data(length);
    for (auto &byte : data)
        byte = static_cast<unsigned char>(random());
    return data;
}

// The same bytes as a string, for the class and the programs' inputs.
inline std::string random_text(std::mt19937 &random, std::size_t length)
{
    std::string text(length, '\0');
    for (auto &c : text)
        c = static_cast<char>(random());
    return text;
}

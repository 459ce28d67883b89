#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

/** The bytes of a file under tests/fixtures/, or nothing when it cannot be read. */
inline std::vector<uint8_t> readFixture (const std::string& name)
{
    std::ifstream file (std::string (BRENMOOR3_FIXTURES_DIR) + "/" + name, std::ios::binary);
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

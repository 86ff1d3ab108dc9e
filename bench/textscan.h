#ifndef TEXTSCAN_H
#define TEXTSCAN_H

#include <cstddef>
#include <string>
#include <string_view>

// The dictionary text held in memory once and searched the way grep -F
// would: find the needle, count its line, go on after that line.
class TextScan
{
public:
    bool load(const std::string &path);
    std::size_t size() const { return m_text.size(); }

    // Lines that contain the needle; their total length goes to `bytes`
    // so the work of "printing" them is not optimised away.
    std::size_t matchingLines(std::string_view needle, std::size_t *bytes) const;

private:
    std::string m_text;
};

#endif // TEXTSCAN_H

/*
 * Loads a file whole into memory and counts the lines that contain a needle, each matching line
 * once however often the needle occurs in it. load comes first; it reports an empty file as a
 * failure too.
 */
#include "textscan.h"

#include <cstring>
#include <fstream>
#include <iterator>

bool TextScan::load(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    m_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !m_text.empty();
}

std::size_t TextScan::matchingLines(std::string_view needle, std::size_t *bytes) const
{
    std::size_t lines = 0;
    std::size_t total = 0;
    const char *begin = m_text.data();
    const char *end = begin + m_text.size();
    const char *at = begin;
    while (at < end) {
        const void *hit = memmem(at, std::size_t(end - at), needle.data(), needle.size());
        if (!hit)
            break;
        const char *h = static_cast<const char *>(hit);
        const char *lineStart = h;
        // A hit can lie mid-line, so walk back to the line's start to measure its full length in
        // bytes.
        while (lineStart > begin && lineStart[-1] != '\n')
            --lineStart;
        const char *lineEnd = static_cast<const char *>(std::memchr(h, '\n', std::size_t(end - h)));
        if (!lineEnd)
            lineEnd = end;
        ++lines;
        total += std::size_t(lineEnd - lineStart);
        at = lineEnd + 1;
    }
    if (bytes)
        *bytes = total;
    return lines;
}

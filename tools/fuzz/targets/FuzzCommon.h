#pragma once
// Shared by the fuzz targets and the unit test that replays their corpora:
// a scratch folder for files the loaders read, and a reader of input bytes.
// Each target returns "" when the input was handled as it must be, else
// what went wrong; a crash or a sanitizer report is a failure too.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace lb::fuzz {

namespace fs = std::filesystem;

/// A folder of this process's own, emptied of earlier runs, removed at exit.
inline const fs::path& ScratchDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        fs::path d = base / ("lastbell-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(d, ec);
        fs::create_directories(d);
        std::atexit([] {
            std::error_code e;
            fs::remove_all(ScratchDir(), e);
        });
        return d;
    }();
    return dir;
}

inline void WriteFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

/// Takes values off the front of the input; past the end everything is 0.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
        return v;
    }
    /// Up to `max` bytes, the count taken from the input first.
    std::string Text(size_t max) {
        const size_t n = std::min<size_t>(Byte() % (max + 1), m_size - std::min(m_pos, m_size));
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

/// Splits `text` at lines that are exactly `separator`.
inline std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    const std::string sep = "\n" + std::string(separator) + "\n";
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

}  // namespace lb::fuzz

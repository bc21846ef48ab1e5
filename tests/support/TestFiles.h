#pragma once
// Temporary folders and byte-exact file helpers for tests. Paths are UTF-8
// strings, as the engine takes them; on Windows std::filesystem would read a
// plain string in the ANSI code page instead.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace scrubwell::testing {

inline std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class TempDir {
public:
    TempDir() {
        std::random_device seed;
        std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
        // create_directory answers false when the name is taken: draw again.
        do {
            path_ = std::filesystem::temp_directory_path() / ("scrubwell-test-" + std::to_string(random() % 1000000007));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return Utf8Of(path_ / PathOf(name)); }

private:
    std::filesystem::path path_;
};

// The temporary files an output leaves while it is written ("NAME.partial-XXXXXX").
inline std::vector<std::string> PartialFilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = Utf8Of(entry.path().filename());
        if (name.find(".partial-") != std::string::npos) names.push_back(name);
    }
    return names;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// False where the system will not make one: Windows asks for a privilege
// or developer mode, and the C++ library there does not try at all. Wine
// answers success and makes nothing, so the link is looked for afterwards.
inline bool MakeSymbolicLink(const std::string& target, const std::string& link) {
#ifdef _WIN32
    std::wstring wideTarget = PathOf(target).wstring();
    std::wstring wideLink = PathOf(link).wstring();
    if (!::CreateSymbolicLinkW(wideLink.c_str(), wideTarget.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        return false;
    }
    DWORD attributes = ::GetFileAttributesW(wideLink.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    std::error_code error;
    std::filesystem::create_symlink(PathOf(target), PathOf(link), error);
    return !error;
#endif
}

}  // namespace scrubwell::testing

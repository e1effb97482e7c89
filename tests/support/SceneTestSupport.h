// Test helper: a private temporary directory holding the world files of one test,
// removed with everything in it at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

class TempWorldDir {
public:
    TempWorldDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orrery-scene-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempWorldDir()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempWorldDir(const TempWorldDir&) = delete;
    TempWorldDir& operator=(const TempWorldDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file (creating its folders) and returns its path.
    std::string write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path full = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out << text;
        return full.string();
    }

    // A world file: the header line followed by the text.
    std::string writeWorld(const std::string& name, const std::string& body) const
    {
        return write(name, "#VRML V2.0 utf8\n" + body);
    }

    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

}  // namespace testsupport

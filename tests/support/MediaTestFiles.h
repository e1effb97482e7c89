// Test helper: a scratch directory for media files, removed with everything in it
// when the helper goes out of scope.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

class MediaTestFiles {
public:
    MediaTestFiles()
    {
        std::random_device random;
        directory_ = std::filesystem::temp_directory_path() /
                     ("vr2tarn-media-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(directory_);
    }
    ~MediaTestFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    MediaTestFiles(const MediaTestFiles&) = delete;
    MediaTestFiles& operator=(const MediaTestFiles&) = delete;

    // Writes the file and returns its full path.
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        const std::filesystem::path path = directory_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::string path(const std::string& name) const { return (directory_ / name).string(); }

private:
    std::filesystem::path directory_;
};

}  // namespace testsupport

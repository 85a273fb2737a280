// SPDX-License-Identifier: MIT
#pragma once

// A folder of a test's own: new and empty, under the system's temporary
// folder, and removed with all it holds when the test is done.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TempFolder {
public:
    TempFolder() {
        // A name nobody holds yet: create_directory says no to one that exists,
        // so another run's folder, or another user's, is never taken over.
        std::random_device random;
        do {
            path_ = std::filesystem::temp_directory_path() /
                    ("kervistest-" + std::to_string(random()) + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// SPDX-License-Identifier: MIT
#pragma once

// A chain of folders deeper than PATH_MAX, made, entered and removed through
// relative names alone: no path to its bottom can be opened. POSIX only.
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class DeepFolder {
public:
    explicit DeepFolder(std::filesystem::path base) : base_(std::move(base)) {
        int folder = ::open(base_.c_str(), O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(folder, 0) << base_;
        for (int level = 0; level < kLevels && folder >= 0; ++level) {
            EXPECT_EQ(::mkdirat(folder, kName.c_str(), 0700), 0);
            const int below = ::openat(folder, kName.c_str(), O_DIRECTORY | O_CLOEXEC);
            ::close(folder);
            folder = below;
        }
        if (folder >= 0)
            ::close(folder);
    }
    ~DeepFolder() {
        // Out of the chain first, should the process stand in it.
        if (::chdir(base_.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << base_;
        const int folder = ::open(base_.c_str(), O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            removeEntry(folder, kName);
            ::close(folder);
        }
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // Makes the bottom folder the current directory.
    void enter() const {
        ASSERT_EQ(::chdir(base_.c_str()), 0);
        for (int level = 0; level < kLevels; ++level)
            ASSERT_EQ(::chdir(kName.c_str()), 0);
    }
    // The bottom folder's absolute path, longer than PATH_MAX.
    std::filesystem::path path() const {
        std::filesystem::path path = base_;
        for (int level = 0; level < kLevels; ++level)
            path /= kName;
        return path;
    }

private:
    // Removes `name` in `folder`, and all it holds.
    static void removeEntry(int folder, const std::string& name) {
        if (::unlinkat(folder, name.c_str(), 0) == 0)
            return;
        const int inner = ::openat(folder, name.c_str(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0)
            return;
        if (DIR* entries = ::fdopendir(::dup(inner))) {
            while (const dirent* entry = ::readdir(entries)) {
                const std::string entryName = entry->d_name;
                if (entryName != "." && entryName != "..")
                    removeEntry(inner, entryName);
            }
            ::closedir(entries);
        }
        ::close(inner);
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }

    static inline const std::string kName = std::string(200, 'd');
    static constexpr int kLevels = PATH_MAX / 200 + 2;

    std::filesystem::path base_;
};

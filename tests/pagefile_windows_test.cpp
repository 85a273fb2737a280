// SPDX-License-Identifier: MIT
// The page file where only Windows can show the fault: other programs that
// hold tester.html open while the page is written, as a virus scanner, the
// search indexer, a sync client or a browser does.
#include "pagefixture.h"
#include "rules/common/kervistesterror.h"
#include "system/pagefile/pagefile.h"

#include <chrono>
#include <string>
#include <thread>

#include <windows.h>

#include <aclapi.h>

namespace {

// tester.html held open by another program, as it opened it.
class HeldFile {
public:
    HeldFile(const fs::path& file, DWORD sharing)
        : handle_(::CreateFileW(file.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << ::GetLastError();
    }
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // What the holder reads from the start now.
    std::string bytesFromStart() {
        LARGE_INTEGER start{};
        ::SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN);
        char buffer[256];
        DWORD n = 0;
        ::ReadFile(handle_, buffer, sizeof buffer, &n, nullptr);
        return std::string(buffer, n);
    }
    void release() {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

} // namespace

// Under Wine, with such a reader, every step of a test failed.
TEST_F(PageFileTest, AReaderThatSharesEverythingDoesNotStopTheWrite) {
    const fs::path file = directory / "tester.html";
    putBytes(file, "the first page, longer than the second\r\n");
    HeldFile reader(file, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    for (const char* line : {"second", "third page"}) {
        SCOPED_TRACE(line);
        EXPECT_NO_THROW(writePageFile(file, {line}));
        EXPECT_EQ(reader.bytesFromStart(), std::string(line) + "\r\n");
        EXPECT_EQ(readPageFile(file), std::string(line) + "\r\n") << "the view reads it too";
    }
}

// One that lets no writer in is waited out for a short while.
TEST_F(PageFileTest, AReaderThatSharesLessIsWaitedOutBriefly) {
    const fs::path file = directory / "tester.html";
    putBytes(file, "old\r\n");
    HeldFile reader(file, FILE_SHARE_READ);
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reader.release();
    });
    EXPECT_NO_THROW(writePageFile(file, {"new"}));
    letGo.join();
    EXPECT_EQ(fileBytes(), "new\r\n");
}

// One that never lets go is a failure in the end, with the system's reason,
// and the page is left as it was.
TEST_F(PageFileTest, AReaderThatNeverLetsGoFailsTheWrite) {
    const fs::path file = directory / "tester.html";
    putBytes(file, "old\r\n");
    HeldFile reader(file, FILE_SHARE_READ);
    try {
        writePageFile(file, {"new"});
        FAIL() << "no error";
    } catch (const KervisError& error) {
        const std::string expected = "Cannot create file \"" + file.u8string() + "\". ";
        EXPECT_EQ(error.message().substr(0, expected.size()), expected);
        EXPECT_GT(error.message().size(), expected.size()) << "the system's text";
    }
    reader.release();
    EXPECT_EQ(fileBytes(), "old\r\n");
}

// Lets everyone add files to `folder`, as C:\Users\Public lets them.
bool letEveryoneAddFiles(const fs::path& folder) {
    wchar_t everyone[] = L"Everyone";
    EXPLICIT_ACCESSW entry{};
    entry.grfAccessPermissions = FILE_ADD_FILE | FILE_GENERIC_READ;
    entry.grfAccessMode = GRANT_ACCESS;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = everyone;
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = folder.native();
    if (::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &current, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    PACL widened = nullptr;
    const bool set = ::SetEntriesInAclW(1, &entry, current, &widened) == ERROR_SUCCESS &&
                     ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                             nullptr, nullptr, widened, nullptr) == ERROR_SUCCESS;
    ::LocalFree(widened);
    ::LocalFree(descriptor);
    return set;
}

// A second name of a file, which anyone who may write the file can make: in a
// folder where others may add files, neither written through nor read; in a
// folder of the user's alone the user's own, a backup made with mklink /h,
// say, and written as any file.
TEST_F(PageFileTest, ASecondNameIsRefusedOnlyWhereOthersMayMakeNames) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "a folder everyone may add files to" : "a folder of the user's");
        const fs::path folder = directory / (shared ? "shared" : "own");
        fs::create_directory(folder);
        if (shared) {
            ASSERT_TRUE(letEveryoneAddFiles(folder));
        }
        const fs::path notes = folder / "notes.txt";
        const fs::path file = folder / "tester.html";
        putBytes(notes, "my notes");
        ASSERT_TRUE(::CreateHardLinkW(file.c_str(), notes.c_str(), nullptr)) << ::GetLastError();
        if (shared) {
            try {
                writePageFile(file, {"page"});
                FAIL() << "the second name was written through";
            } catch (const KervisError& error) {
                EXPECT_EQ(error.message(),
                          "Cannot create file \"" + file.u8string() +
                              "\". tester.html has a second name, in a folder where other users "
                              "may make names");
            }
            EXPECT_EQ(bytesOf(notes), "my notes");
            EXPECT_EQ(readPageFile(file), std::nullopt);
        } else {
            EXPECT_NO_THROW(writePageFile(file, {"page"}));
            EXPECT_EQ(bytesOf(notes), "page\r\n") << "one file under both names";
            EXPECT_EQ(readPageFile(file), "page\r\n");
        }
    }
}

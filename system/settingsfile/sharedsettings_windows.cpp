// SPDX-License-Identifier: MIT
// The system's settings file on Windows: who owns %PROGRAMDATA%\Kervistest
// and its kervistest.ini, whether the process is elevated, and the folder's
// access list.
#include "sharedsettings_system.h"

#include "rules/common/kervistesterror.h"
#include "system/windows/widetext.h"
#include "system/windows/windowserror.h"
#include "system/windows/windowshandle.h"
#include "system/windows/windowstoken.h"

#include <string>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace sharedsettings {

namespace {

// The installer's access list of the folder (packaging/windows/kervistest.nsi
// writes the same): SYSTEM and Administrators full control, Users read and
// run, for the folder and all it holds; protected, so nothing of
// %PROGRAMDATA%'s own list, which lets Users create files, is inherited.
const wchar_t* const kFolderAccess = L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

[[noreturn]] void fail(const std::string& what, DWORD error) {
    throw KervisError(what + ": " + windowsErrorText(error));
}

Account accountOf(PSID sid) {
    Account account;
    account.sid = windowstoken::sidText(sid);
    DWORD nameLength = 0;
    DWORD domainLength = 0;
    SID_NAME_USE use;
    ::LookupAccountSidW(nullptr, sid, nullptr, &nameLength, nullptr, &domainLength, &use);
    if (nameLength == 0)
        return account;
    std::wstring name(nameLength, L'\0');
    std::wstring domain(domainLength, L'\0');
    if (!::LookupAccountSidW(nullptr, sid, name.data(), &nameLength, domain.data(), &domainLength,
                             &use))
        return account;
    name.resize(nameLength);
    domain.resize(domainLength);
    account.name = widetext::toUtf8(domain.empty() ? name : domain + L"\\" + name);
    return account;
}

// The SID of the group Administrators (S-1-5-32-544).
class AdministratorsSid {
public:
    AdministratorsSid() {
        DWORD size = sizeof sid_;
        if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid_, &size))
            fail("не удалось назвать группу администраторов", ::GetLastError());
    }
    PSID get() { return sid_; }

private:
    unsigned char sid_[SECURITY_MAX_SID_SIZE];
};

} // namespace

Account processAccount() {
    const windowstoken::TokenInformation user = windowstoken::information(TokenUser);
    if (user.empty())
        return {};
    return accountOf(user.as<TOKEN_USER>().User.Sid);
}

bool runsElevated() {
    const windowstoken::TokenInformation elevation = windowstoken::information(TokenElevation);
    return !elevation.empty() && elevation.as<TOKEN_ELEVATION>().TokenIsElevated != 0;
}

Ownership ownerOf(const std::filesystem::path& path) {
    Ownership ownership;
    // READ_CONTROL reads the owner; a folder opens only with backup
    // semantics, and a link or junction in the name's place is opened itself.
    const HANDLE opened = ::CreateFileW(
        path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            ownership.state = Ownership::State::Missing;
        } else {
            ownership.state = Ownership::State::Unreadable;
            ownership.error = windowsErrorText(error);
        }
        return ownership;
    }
    const windowshandle::Handle held(opened);
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = ::GetSecurityInfo(opened, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                          &owner, nullptr, nullptr, nullptr, &descriptor);
    const windowshandle::LocalMemory freed(descriptor);
    if (error != ERROR_SUCCESS || owner == nullptr) {
        ownership.state = Ownership::State::Unreadable;
        ownership.error = windowsErrorText(error != ERROR_SUCCESS ? error : ERROR_INVALID_OWNER);
        return ownership;
    }
    ownership.state = Ownership::State::Owned;
    ownership.owner = accountOf(owner);
    return ownership;
}

void secureSharedFolder(const std::filesystem::path& folder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(kFolderAccess, SDDL_REVISION_1,
                                                                &descriptor, nullptr))
        fail("не удалось составить список доступа", ::GetLastError());
    const windowshandle::LocalMemory freed(descriptor);
    const std::string folderText = widetext::toUtf8(folder.native());
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    if (::CreateDirectoryW(folder.c_str(), &attributes))
        return;
    if (::GetLastError() != ERROR_ALREADY_EXISTS)
        fail("не удалось создать папку " + folderText, ::GetLastError());
    // A folder that is there already gets the same list, and Administrators
    // as its owner; what it holds inherits the list anew.
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL access = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted);
    AdministratorsSid administrators;
    std::wstring name = folder.native();
    const DWORD error =
        ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                    PROTECTED_DACL_SECURITY_INFORMATION,
                                administrators.get(), nullptr, access, nullptr);
    if (error != ERROR_SUCCESS)
        fail("не удалось задать список доступа папки " + folderText, error);
}

void giveToMachine(const std::filesystem::path& file) {
    const Ownership ownership = ownerOf(file);
    if (ownership.state == Ownership::State::Owned && isMachineAccount(ownership.owner))
        return;
    AdministratorsSid administrators;
    std::wstring name = file.native();
    const DWORD error =
        ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                administrators.get(), nullptr, nullptr, nullptr);
    if (error != ERROR_SUCCESS)
        fail("не удалось отдать файл " + widetext::toUtf8(name) + " администраторам", error);
}

} // namespace sharedsettings

// SPDX-License-Identifier: MIT
#include "sharedsettings.h"

#include "system/windows/windowsaccounts.h"

namespace sharedsettings {

namespace {

// Ends each line that names a foreign owner, saying that the owner is none of the machine's
// accounts.
const char* const kNotTheMachines = ", а не администраторам или системе";

} // namespace

bool isMachineAccount(const Account& account) {
    // Only the SIDs are compared; the names play no part.
    return account.sid == windowsaccounts::kAdministrators ||
           account.sid == windowsaccounts::kLocalSystem;
}

bool mayHoldSharedSettings(const Account& owner, const Account& self) {
    // An empty SID never matches. So when the system does not name the process's account, only the
    // machine's accounts are accepted.
    return isMachineAccount(owner) || (!owner.sid.empty() && owner.sid == self.sid);
}

std::string accountText(const Account& account) {
    return account.name.empty() ? account.sid : account.name + " (" + account.sid + ")";
}

// When the folder's owner is NotKept, the file is read without its owner being looked at. When the
// folder is missing, there is nothing to read and no line.
ReadVerdict readVerdict(const std::string& folderText, const Ownership& folder,
                        const std::string& fileText, const Ownership& file, const Account& self) {
    const std::string skipped = fileText + " не прочитан: ";
    // The folder first: whoever owns it may put any file there.
    switch (folder.state) {
    case Ownership::State::NotKept:
        return {true, ""};
    case Ownership::State::Missing:
        return {false, ""};
    case Ownership::State::Unreadable:
        return {false,
                skipped + "не удалось узнать владельца папки " + folderText + ": " + folder.error};
    case Ownership::State::Owned:
        // A foreign owner of the folder refuses the read even when the machine owns the file,
        // since that owner could replace the file.
        if (!mayHoldSharedSettings(folder.owner, self))
            return {false, skipped + "папка " + folderText + " принадлежит " +
                               accountText(folder.owner) + kNotTheMachines};
        break;
    }
    switch (file.state) {
    case Ownership::State::NotKept:
        return {true, ""};
    // Read only as it is now: a file that appears after this look is not
    // read at all.
    case Ownership::State::Missing:
        return {false, ""};
    case Ownership::State::Unreadable:
        return {false, skipped + "не удалось узнать его владельца: " + file.error};
    case Ownership::State::Owned:
        if (!mayHoldSharedSettings(file.owner, self))
            return {false, skipped + "он принадлежит " + accountText(file.owner) + kNotTheMachines};
        break;
    }
    return {true, ""};
}

std::optional<std::string> writeRefusal(bool elevated, const std::string& folderText,
                                        const Ownership& folder, const Account& self) {
    const std::string nothingWritten = "; ничего не записано";
    // This returns before the elevation check, so on POSIX, where ownerOf always gives NotKept,
    // running as a user other than root is not refused here.
    if (folder.state == Ownership::State::NotKept)
        return std::nullopt;
    if (!elevated)
        return "--system пишет общий файл для всех пользователей: запустите команду в "
               "командной строке от имени администратора" +
               nothingWritten;
    switch (folder.state) {
    case Ownership::State::NotKept:
    // A missing folder may be written: it is created with the installer's list.
    case Ownership::State::Missing:
        return std::nullopt;
    case Ownership::State::Unreadable:
        return "не удалось узнать владельца папки " + folderText + ": " + folder.error +
               nothingWritten;
    case Ownership::State::Owned:
        break;
    }
    // A folder of the machine's or of the command's own user's passes; any other owner gets the
    // refusal that follows.
    if (mayHoldSharedSettings(folder.owner, self))
        return std::nullopt;
    return "папка " + folderText + " принадлежит " + accountText(folder.owner) + kNotTheMachines +
           ": её создал другой пользователь, и он может менять в ней файлы. Удалите её от "
           "имени администратора и запустите команду снова" +
           nothingWritten;
}

} // namespace sharedsettings

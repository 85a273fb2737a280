// SPDX-License-Identifier: MIT
// Who may own the system's settings file and its folder, as the program and
// the settings command decide it from what the system says. Windows keeps the
// owners; these cases are the decisions alone, on every system, since Wine
// runs everything as one administrator and keeps no owner that is set.
#include "system/settingsfile/sharedsettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using sharedsettings::Account;
using sharedsettings::Ownership;

namespace {

// Each Account pairs a SID with a display name. The cases below expect only these two to count as
// the machine's own, and they expect the match to go by the SID.
const Account kAdministrators{"S-1-5-32-544", "BUILTIN\\Administrators"};
const Account kSystem{"S-1-5-18", "NT AUTHORITY\\SYSTEM"};
// kIvan is the running user in every verdict call below. kMaria shares the same machine prefix and
// differs only in the last part, so it stands for another local user, and that user is refused.
const Account kIvan{"S-1-5-21-1004336348-1177238915-682003330-1001", "PC\\ivan"};
const Account kMaria{"S-1-5-21-1004336348-1177238915-682003330-1002", "PC\\maria"};
// Accounts near the machine's that are not the machine's own.
const Account kUsers{"S-1-5-32-545", "BUILTIN\\Users"};
const Account kAuthenticatedUsers{"S-1-5-11", "NT AUTHORITY\\Authenticated Users"};
const Account kTrustedInstaller{"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
                                "NT SERVICE\\TrustedInstaller"};
// The empty name makes accountText fall back to the bare SID, so messages about this owner show no
// parentheses.
const Account kNameless{"S-1-5-21-1-2-3-1009", ""};

// Sets only the state and the owner. It is used for every Owned case, so the error text is left as
// the struct's default.
Ownership owned(const Account& owner) {
    Ownership ownership;
    ownership.state = Ownership::State::Owned;
    ownership.owner = owner;
    return ownership;
}

// Builds the states that carry no owner (Missing, Unreadable, NotKept). An Unreadable verdict
// quotes error after the colon.
Ownership inState(Ownership::State state, const std::string& error = "") {
    Ownership ownership;
    ownership.state = state;
    ownership.error = error;
    return ownership;
}

// These are only strings handed to the verdicts and spliced into the expected messages; nothing on
// disk is created or read.
const std::string kFolder = "C:\\ProgramData\\Kervistest";
const std::string kFile = "C:\\ProgramData\\Kervistest\\kervistest.ini";

} // namespace

TEST(SharedSettingsTest, OnlyTheMachinesAccountsOrTheUserMayOwnIt) {
    struct Case {
        Account owner;
        // machine is the expected isMachineAccount result. mayHold is the expected
        // mayHoldSharedSettings result when kIvan runs the program: true for the two machine
        // accounts and for kIvan, and false for every other account, including built-in groups
        // such as Users.
        bool machine;
        bool mayHold; // for a program run by ivan
    };
    // The two near-miss SIDs are Administrators' and SYSTEM's with one digit appended. A prefix
    // comparison would accept them and fail these cases.
    const Case cases[] = {
        {kAdministrators, true, true},
        {kSystem, true, true},
        {kIvan, false, true},
        {kMaria, false, false},
        {kUsers, false, false},
        {kAuthenticatedUsers, false, false},
        {kTrustedInstaller, false, false},
        {kNameless, false, false},
        // A SID is compared whole, never by its start.
        {{"S-1-5-32-5440", ""}, false, false},
        {{"S-1-5-180", ""}, false, false},
        {{"", ""}, false, false},
    };
    for (const Case& c : cases) {
        // The table has no labels of its own, so each failure is tagged with its SID. The
        // empty-SID case shows as an empty trace.
        SCOPED_TRACE(c.owner.sid);
        EXPECT_EQ(sharedsettings::isMachineAccount(c.owner), c.machine);
        EXPECT_EQ(sharedsettings::mayHoldSharedSettings(c.owner, kIvan), c.mayHold);
    }
    // An account without a SID is nobody's own.
    EXPECT_FALSE(sharedsettings::mayHoldSharedSettings({"", ""}, {"", ""}));
}

// accountText gives "name (SID)". With an empty name it gives the SID alone.
TEST(SharedSettingsTest, AnAccountIsNamedWithItsSid) {
    EXPECT_EQ(sharedsettings::accountText(kIvan),
              "PC\\ivan (S-1-5-21-1004336348-1177238915-682003330-1001)");
    EXPECT_EQ(sharedsettings::accountText(kNameless), "S-1-5-21-1-2-3-1009");
}

// readVerdict decides whether the program, run by kIvan, reads the shared file. The cases expect a
// read only when the folder and the file are each owned by a machine account or by the running
// user, or when the system keeps no owners at all.
TEST(SharedSettingsTest, TheProgramReadsTheFileOnlyWhenTheMachineOrTheUserOwnsItAndItsFolder) {
    using State = Ownership::State;
    // Every refusal line starts with skipped and ends with notTheMachines. In between, it names
    // either the folder with its path or the file as "он", followed by the owner's accountText.
    const std::string skipped = kFile + " не прочитан: ";
    const std::string notTheMachines = ", а не администраторам или системе";
    struct Case {
        const char* what;
        Ownership folder;
        Ownership file;
        // read is the expected decision. line is the expected report: it is empty when the file is
        // read, and also when the folder or the file is missing, which is skipped silently.
        bool read;
        std::string line;
    };
    // A folder owned by SYSTEM accepts a file owned by Administrators, because either machine
    // account may own either level. A Users-owned folder is refused even though the file itself is
    // the machine's. An Unreadable state turns into a refusal that quotes the system's error.
    const Case cases[] = {
        {"the installer's folder, the command's file", owned(kAdministrators),
         owned(kAdministrators), true, ""},
        {"written as SYSTEM", owned(kSystem), owned(kSystem), true, ""},
        {"the user's own", owned(kIvan), owned(kIvan), true, ""},
        {"an administrator's file in SYSTEM's folder", owned(kSystem), owned(kAdministrators), true,
         ""},
        {"a folder another user made first", owned(kMaria), owned(kAdministrators), false,
         skipped + "папка " + kFolder + " принадлежит PC\\maria (" + kMaria.sid + ")" +
             notTheMachines},
        {"a file another user put into the machine's folder", owned(kAdministrators), owned(kMaria),
         false, skipped + "он принадлежит PC\\maria (" + kMaria.sid + ")" + notTheMachines},
        {"a folder of Users", owned(kUsers), owned(kAdministrators), false,
         skipped + "папка " + kFolder + " принадлежит BUILTIN\\Users (S-1-5-32-545)" +
             notTheMachines},
        {"no folder", inState(State::Missing), inState(State::Missing), false, ""},
        // Read only as it was when its owner was: one that appears later is
        // not read at all.
        {"no file", owned(kAdministrators), inState(State::Missing), false, ""},
        {"the folder's owner unreadable", inState(State::Unreadable, "Отказано в доступе"),
         owned(kAdministrators), false,
         skipped + "не удалось узнать владельца папки " + kFolder + ": Отказано в доступе"},
        {"the file's owner unreadable", owned(kAdministrators),
         inState(State::Unreadable, "Отказано в доступе"), false,
         skipped + "не удалось узнать его владельца: Отказано в доступе"},
        // POSIX: only root writes /etc/xdg.
        {"a system without owners", inState(State::NotKept), inState(State::NotKept), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sharedsettings::ReadVerdict verdict =
            sharedsettings::readVerdict(kFolder, c.folder, kFile, c.file, kIvan);
        EXPECT_EQ(verdict.read, c.read);
        EXPECT_EQ(verdict.line, c.line);
        // The report must stay a single line, so no case may put a line break into it.
        EXPECT_EQ(verdict.line.find('\n'), std::string::npos) << "one line";
    }
}

// writeRefusal returns nullopt when the --system command may write, and otherwise returns the
// whole message. Elevation is judged before the folder's owner: the not-elevated cases all get the
// same text, even for a folder another user made. NotKept is the only state that is allowed
// without elevation.
TEST(SharedSettingsTest, TheCommandWritesOnlyElevatedIntoAFolderNoOtherUserMade) {
    using State = Ownership::State;
    const std::string notElevated = "--system пишет общий файл для всех пользователей: запустите "
                                    "команду в командной строке от имени администратора; ничего "
                                    "не записано";
    struct Case {
        const char* what;
        bool elevated;
        Ownership folder;
        // nullopt means the write goes ahead; a string is the exact message shown.
        std::optional<std::string> refusal;
    };
    // A missing folder is fine when elevated, since the command creates it. A folder owned by
    // kIvan is accepted because kIvan is the elevated user running the command.
    const Case cases[] = {
        {"elevated, no folder yet", true, inState(State::Missing), std::nullopt},
        {"elevated, the installer's folder", true, owned(kAdministrators), std::nullopt},
        {"elevated, SYSTEM's folder", true, owned(kSystem), std::nullopt},
        {"elevated, a folder of the administrator's own", true, owned(kIvan), std::nullopt},
        {"elevated, a folder another user made", true, owned(kMaria),
         "папка " + kFolder + " принадлежит PC\\maria (" + kMaria.sid +
             "), а не администраторам или системе: её создал другой пользователь, и он может "
             "менять в ней файлы. Удалите её от имени администратора и запустите команду снова; "
             "ничего не записано"},
        {"elevated, a nameless owner", true, owned(kNameless),
         "папка " + kFolder +
             " принадлежит S-1-5-21-1-2-3-1009, а не администраторам или системе: её создал "
             "другой пользователь, и он может менять в ней файлы. Удалите её от имени "
             "администратора и запустите команду снова; ничего не записано"},
        {"elevated, the owner unreadable", true, inState(State::Unreadable, "Отказано в доступе"),
         "не удалось узнать владельца папки " + kFolder +
             ": Отказано в доступе; ничего не записано"},
        {"not elevated, no folder", false, inState(State::Missing), notElevated},
        {"not elevated, the installer's folder", false, owned(kAdministrators), notElevated},
        {"not elevated, a folder another user made", false, owned(kMaria), notElevated},
        // POSIX: the system's own permissions decide, as they always did.
        {"a system without owners", false, inState(State::NotKept), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The optionals are compared whole, so the test checks both whether a refusal appears and
        // its exact text.
        EXPECT_EQ(sharedsettings::writeRefusal(c.elevated, kFolder, c.folder, kIvan), c.refusal);
    }
}

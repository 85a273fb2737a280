// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

// The system's settings file, which every user of the machine reads, and who
// may own it. On Windows any user may create folders and files in
// %PROGRAMDATA%, and what a user creates is that user's: a Kervistest folder
// or file there that another user made would set the curator side for
// everyone. So only what the machine's own accounts own is read for every
// user. The system's calls behind these answers are in
// system/settingsfile/sharedsettings_system.h.
namespace sharedsettings {

// An account as the system names it.
struct Account {
    // "S-1-5-32-544"
    std::string sid;
    // "BUILTIN\Administrators"; empty when the system has no name for it.
    std::string name;
};

// What the system says of the owner of a folder or a file.
struct Ownership {
    enum class State {
        // `owner` owns it.
        Owned,
        // There is no such folder or file.
        Missing,
        // Its owner could not be read; `error` says why.
        Unreadable,
        // This system keeps no owner that the rule reads: on POSIX only root
        // may write /etc/xdg, whose permissions guard the file themselves.
        NotKept,
    };
    State state = State::NotKept;
    Account owner;
    std::string error;
};

// Administrators or SYSTEM.
bool isMachineAccount(const Account& account);

// Whether a folder or file of `owner` may hold the settings that `self`
// reads as the system's: one of the machine's accounts, or `self`, who could
// have set up the same in the user's own file.
bool mayHoldSharedSettings(const Account& owner, const Account& self);

// "VM\ivan (S-1-5-21-1-2-3-1001)", or the SID alone when it has no name.
std::string accountText(const Account& account);

// Whether the program reads the system's file `fileText` in the folder
// `folderText`, given their owners. `line` is what it says on standard error
// when it does not read a file that is there; empty when there is nothing to
// read.
struct ReadVerdict {
    bool read = false;
    std::string line;
};
ReadVerdict readVerdict(const std::string& folderText, const Ownership& folder,
                        const std::string& fileText, const Ownership& file, const Account& self);

// Why the settings command does not write the system's file in the folder
// `folderText`, or nothing when it may: it must run with the administrators'
// rights (elevated) where the system keeps owners, and the folder, when it is
// there, must be the machine's or the command's own user's.
std::optional<std::string> writeRefusal(bool elevated, const std::string& folderText,
                                        const Ownership& folder, const Account& self);

} // namespace sharedsettings

// SPDX-License-Identifier: MIT
#pragma once

// A name looked up the way a careful program looks it up where other users
// can make names: every link on the way is opened as itself, its owner
// checked through that descriptor and its target read through it, so that a
// link swapped in after the check is never what is followed. Only links of
// the user's own are followed; further on the way, the system's (root's) too,
// such as /var/run. The name itself may be a link of the user's only, as the
// kernel's rule for sticky folders has it: in a folder that others can write,
// another user could otherwise send a write onto any file of the user's. Only
// the _posix sources include it.
#include "system/posix/descriptor.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace ownlinks {

struct Found {
    // The folder the last name was looked up in, held: what the name is, or
    // is to be, made in.
    posix::Descriptor folder;
    std::string name;
    // The object found, opened as itself (O_PATH), and its status; no
    // descriptor when the name is missing.
    posix::Descriptor object;
    struct stat status {};
    // The names that are not there, the last name last: the folders to make
    // and then the file. Empty when the name was found.
    std::vector<std::string> missing;
    // The name of a link of another user on the way, which was not followed.
    std::string othersLink;
    // What the system answered when the lookup failed otherwise; 0 when the
    // name was found or is missing.
    int error = 0;
};

// Looks `file` up from the folder `base` (AT_FDCWD for the current
// directory); an absolute `file` from "/".
Found find(int base, const std::filesystem::path& file);

// Opens the object `found` holds with `flags`, through its descriptor and not
// through any name, so that nothing swapped in meanwhile takes its place; never
// waiting for a FIFO's other end. On a system without /proc the name is opened
// without following a link and must be the object that was checked; errno is
// EAGAIN when it is not.
int reopen(const Found& found, int flags);

} // namespace ownlinks

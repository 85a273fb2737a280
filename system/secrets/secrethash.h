// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The curator secrets' Argon2id hash strings, as the settings file keeps them:
// written by the settings command, read by the program's check.

// Sets libsodium up, once for the process, before any of its functions is
// used; false when it cannot be, and then no secret is usable.
bool sodiumReady();

// An Argon2id hash string of `secret` with libsodium's interactive limits, as
// the settings file keeps it. Throws KervisError when hashing fails (out of
// memory).
std::string hashCuratorSecret(std::string_view secret);

// The cost parameters of an Argon2id hash string, read strictly: exactly
// "$argon2id$v=V$m=M,t=T,p=P$" with plain decimal numbers of at most nine
// digits, then a 16-byte salt and a 32-byte hash in unpadded Base64, and
// nothing after. Nothing for any other text.
struct Argon2idCost {
    unsigned long version = 0;
    unsigned long memoryKiB = 0;
    unsigned long passes = 0;
    unsigned long lanes = 0;
};
std::optional<Argon2idCost> argon2idCost(std::string_view hash);

// Whether `cost` is the one hashCuratorSecret writes: version 19 (0x13),
// libsodium's interactive memory and passes, one lane.
bool isWrittenCost(const Argon2idCost& cost);

// Whether `hash` is an Argon2id hash string of the cost the settings command
// writes, which verification can use. Anything else (empty, another algorithm
// or cost, a plain text) is not a valid hash and never matches: no check runs
// Argon2 with a cost that someone else chose.
bool isCuratorSecretHash(const std::string& hash);

// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>
#include <vector>

// The process's token and its SIDs, as the _windows sources read them. Built
// on Windows alone.
namespace windowstoken {

// What the token says of one kind, as the system laid it out. The SIDs in it
// point into these very bytes, so it moves and is never copied: a copy's SIDs
// would point into the bytes it was copied from.
class TokenInformation {
public:
    TokenInformation() = default;
    explicit TokenInformation(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
    TokenInformation(TokenInformation&&) = default;
    TokenInformation& operator=(TokenInformation&&) = default;
    TokenInformation(const TokenInformation&) = delete;
    TokenInformation& operator=(const TokenInformation&) = delete;

    bool empty() const { return bytes_.empty(); }
    // The structure of the kind read, TOKEN_USER for TokenUser and so on.
    template <typename Structure> const Structure& as() const {
        return *reinterpret_cast<const Structure*>(bytes_.data());
    }

private:
    std::vector<unsigned char> bytes_;
};

// What the process token says of `kind` (a TOKEN_INFORMATION_CLASS); empty
// when the token cannot be read.
TokenInformation information(int kind);

// A SID (a PSID) as text, "S-1-5-32-544"; empty when it cannot be written.
std::string sidText(void* sid);

} // namespace windowstoken

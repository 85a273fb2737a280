// SPDX-License-Identifier: MIT
#pragma once

#include "rules/access/curatorcheck.h"

#include <string>
#include <string_view>

// The curator check's three secrets, held only as the settings file's hash
// strings (system/secrets/secrethash.h). A hash is read only by a check, so holding
// the secrets needs no libsodium at start-up.
class CuratorSecrets : public SecretMatcher {
public:
    // None set: nothing matches.
    CuratorSecrets() = default;
    CuratorSecrets(std::string accessPrefixAHash, std::string accessPrefixBHash,
                   std::string masterCodeHash);

    // Whether `candidate` verifies against the hash of `which`. A secret that
    // is unset or not a usable hash matches nothing; a candidate outside
    // printable ASCII is never verified.
    bool matches(CuratorSecret which, std::string_view candidate) const override;

private:
    // As the settings file gave them; an unusable one matches nothing.
    std::string prefixA_;
    std::string prefixB_;
    std::string master_;
};

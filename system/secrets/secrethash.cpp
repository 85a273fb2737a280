// SPDX-License-Identifier: MIT
#include "secrethash.h"

#include "rules/common/kervistesterror.h"

#include <sodium.h>

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string hashCuratorSecret(std::string_view secret) {
    char hash[crypto_pwhash_STRBYTES];
    if (!sodiumReady() || crypto_pwhash_str_alg(hash, secret.data(), secret.size(),
                                                crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                                crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw KervisError("Argon2id hashing failed (out of memory)");
    return hash;
}

namespace {

// A decimal number without sign or leading zero, at most nine digits, at the
// front of `text`; consumed from it.
std::optional<unsigned long> takeNumber(std::string_view& text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 9 || (digits > 1 && text[0] == '0'))
        return std::nullopt;
    unsigned long value = 0;
    for (std::size_t i = 0; i < digits; ++i)
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
    text.remove_prefix(digits);
    return value;
}

bool takeText(std::string_view& text, std::string_view expected) {
    if (text.substr(0, expected.size()) != expected)
        return false;
    text.remove_prefix(expected.size());
    return true;
}

// Base64 without padding, as libsodium writes the salt and the hash.
bool takeBase64(std::string_view& text, std::size_t length) {
    if (text.size() < length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '/'))
            return false;
    }
    text.remove_prefix(length);
    return true;
}

} // namespace

std::optional<Argon2idCost> argon2idCost(std::string_view hash) {
    // $argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<16-byte salt>$<32-byte hash>
    Argon2idCost cost;
    std::optional<unsigned long> version, memory, passes, lanes;
    if (!takeText(hash, "$argon2id$v=") || !(version = takeNumber(hash)) ||
        !takeText(hash, "$m=") || !(memory = takeNumber(hash)) || !takeText(hash, ",t=") ||
        !(passes = takeNumber(hash)) || !takeText(hash, ",p=") || !(lanes = takeNumber(hash)) ||
        !takeText(hash, "$") || !takeBase64(hash, 22) || !takeText(hash, "$") ||
        !takeBase64(hash, 43) || !hash.empty())
        return std::nullopt;
    cost.version = *version;
    cost.memoryKiB = *memory;
    cost.passes = *passes;
    cost.lanes = *lanes;
    return cost;
}

bool isWrittenCost(const Argon2idCost& cost) {
    return cost.version == 19 && cost.memoryKiB == crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 &&
           cost.passes == crypto_pwhash_OPSLIMIT_INTERACTIVE && cost.lanes == 1;
}

bool isCuratorSecretHash(const std::string& hash) {
    // The cost is read before libsodium sees the string: a planted hash of
    // gigabytes or thousands of passes would otherwise make every check run
    // for minutes. Only the settings command's own cost is taken.
    const std::optional<Argon2idCost> cost = argon2idCost(hash);
    // needs_rehash decodes the whole string as verification will, and answers
    // 0 for a usable hash of exactly these limits.
    return cost && isWrittenCost(*cost) && sodiumReady() &&
           crypto_pwhash_argon2id_str_needs_rehash(hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                   crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
}

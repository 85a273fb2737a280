// SPDX-License-Identifier: MIT
#include "settingstext.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace settingstext {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// What a key and a section's name are trimmed of.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What QSettings passes over before a line: blanks and line ends, but no
// other white space, so that a line that begins with a form feed is no
// section.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameKey(std::string_view a, std::string_view b, bool ignoreCase) {
    if (!ignoreCase)
        return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// One line as QSettings reads it: it may run over several lines of the file,
// continued by a backslash or inside quotes, and it ends before a ";" that
// starts a comment. Comments on lines of their own and blank lines lie
// between such lines.
struct LogicalLine {
    std::size_t start = 0;
    std::size_t end = 0;
    // The "=" that ends the key, outside quotes; kNone for none.
    std::size_t equals = kNone;
};

// The logical line that follows `position`, which is moved past it.
std::optional<LogicalLine> nextLine(std::string_view text, std::size_t& position) {
    LogicalLine line;
    std::size_t start = position;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    bool inQuotes = false;
    std::size_t i = start;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '=') {
            if (!inQuotes && line.equals == kNone)
                line.equals = i - 1;
        } else if (isLineEnd(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            // The character after it is taken as it is; a line end there
            // continues the line, "\r\n" and "\n\r" as one.
            if (i < text.size()) {
                const char escaped = text[i++];
                if (i < text.size() && isLineEnd(escaped) && isLineEnd(text[i]) &&
                    escaped != text[i])
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                // A comment of its own: passed over to the next line.
                while (i < text.size() && !isLineEnd(text[i]))
                    ++i;
                while (i < text.size() && isBlank(text[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    position = i;
    if (i <= start)
        return std::nullopt;
    line.start = start;
    line.end = i;
    return line;
}

// Where the line of the file that `line` ends on ends, past its line end.
std::size_t afterLineEnd(std::string_view text, std::size_t position) {
    while (position < text.size() && !isLineEnd(text[position]))
        ++position;
    if (position < text.size()) {
        const char end = text[position++];
        if (end == '\r' && position < text.size() && text[position] == '\n')
            ++position;
    }
    return position;
}

// The line end the file uses, from its first line; `fallback` for a file of
// one line or none.
std::string lineEndOf(std::string_view text, std::string_view fallback) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == kNone)
        return std::string(fallback);
    if (text[end] == '\r')
        return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
    return "\n";
}

struct Edit {
    std::size_t position;
    std::size_t removed;
    std::string inserted;
};

} // namespace

std::string withSettings(std::string_view text, const std::vector<Setting>& settings,
                         const Style& style) {
    const std::string newLine = lineEndOf(text, style.newLine);
    // A byte-order mark in front is no part of the first line.
    const std::size_t firstLine = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    std::vector<Edit> edits;
    std::vector<bool> found(settings.size(), false);

    // The general section: the lines before the first section, and every
    // section named "General" in any case.
    bool inGeneral = true;
    // Where the first general section with keys has its last key, and where
    // the first "[General]" line ends.
    std::optional<std::size_t> afterLastKey;
    bool lastKeySectionClosed = false;
    std::optional<std::size_t> afterGeneralHeader;

    std::size_t position = firstLine;
    while (const std::optional<LogicalLine> line = nextLine(text, position)) {
        const std::string_view content = text.substr(line->start, line->end - line->start);
        if (content.front() == '[') {
            const std::size_t close = content.find(']');
            const std::string_view name =
                trimmed(content.substr(1, close == kNone ? kNone : close - 1));
            if (afterLastKey)
                lastKeySectionClosed = true;
            inGeneral = sameKey(name, "general", true);
            if (inGeneral && !afterGeneralHeader)
                afterGeneralHeader = afterLineEnd(text, line->end);
            continue;
        }
        if (line->equals == kNone || !inGeneral)
            continue;
        if (!lastKeySectionClosed)
            afterLastKey = afterLineEnd(text, line->end);
        const std::string_view key = trimmed(text.substr(line->start, line->equals - line->start));
        for (std::size_t k = 0; k < settings.size(); ++k) {
            if (!sameKey(key, settings[k].key, style.keysIgnoreCase))
                continue;
            found[k] = true;
            // The value and the blanks around it: the blanks stay.
            std::size_t valueStart = line->equals + 1;
            while (valueStart < line->end && (text[valueStart] == ' ' || text[valueStart] == '\t'))
                ++valueStart;
            std::size_t valueEnd = line->end;
            while (valueEnd > valueStart &&
                   (text[valueEnd - 1] == ' ' || text[valueEnd - 1] == '\t'))
                --valueEnd;
            edits.push_back({valueStart, valueEnd - valueStart, settings[k].value});
        }
    }

    std::string added;
    for (std::size_t k = 0; k < settings.size(); ++k) {
        if (!found[k])
            added += settings[k].key + "=" + settings[k].value + newLine;
    }
    if (!added.empty()) {
        std::optional<std::size_t> at = afterLastKey ? afterLastKey : afterGeneralHeader;
        if (!at) {
            // No general section to add to: one of its own at the end, after
            // a blank line when the file holds anything.
            at = text.size();
            std::string section;
            if (!text.empty() && !isLineEnd(text.back()))
                section += newLine;
            if (!trimmed(text.substr(firstLine)).empty())
                section += newLine;
            added = section + "[General]" + newLine + added;
        } else if (*at == text.size() && !text.empty() && !isLineEnd(text.back())) {
            added = newLine + added;
        }
        edits.push_back({*at, 0, added});
    }

    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.position < b.position; });
    std::string result;
    result.reserve(text.size() + 512);
    std::size_t copied = 0;
    for (const Edit& edit : edits) {
        result.append(text.substr(copied, edit.position - copied));
        result += edit.inserted;
        copied = edit.position + edit.removed;
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace settingstext

// SPDX-License-Identifier: MIT
// The settings file's text as the settings command edits it: its keys set in
// place, every other line kept byte for byte. How QSettings reads the result
// back is tried on the command itself (tests/settingscommand_test.cpp).
#include "system/settingsfile/settingstext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using settingstext::Setting;
using settingstext::Style;

// Two of the command's keys: the switch, and a hash in quotes.
const std::vector<Setting> kSettings = {{"CuratorTools", "true"}, {"MasterCode", "\"$h$\""}};

// The text withSettings is given, the text it must give back, and the style it writes in. Cases
// with no style take Style{}. Under it, the expected texts end new lines with "\n" and match a key
// only in its own case. Under {true, "\r\n"}, a new file's lines end in CR LF and "curatortools"
// is taken for CuratorTools.
struct EditCase {
    const char* what;
    std::string before;
    std::string after;
    Style style = {};
};

// Each case is also edited a second time by the test below, so every after must already be a text
// the edit leaves alone. Traced: "[Display]\nSize=3\n" has no general section. So a blank line,
// "[General]" and both keys are added at the end. With "Other=1\n[Display]..." the keys go right
// after Other=1, before the first section, because those lines count as the general section.
const EditCase kCases[] = {
    {"a new file", "", "[General]\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"a new file on Windows",
     "",
     "[General]\r\nCuratorTools=true\r\nMasterCode=\"$h$\"\r\n",
     {true, "\r\n"}},
    {"a value replaced, a key added after the last key, another key kept",
     "[General]\nCuratorTools=false\nOther=kept\n",
     "[General]\nCuratorTools=true\nOther=kept\nMasterCode=\"$h$\"\n"},
    {"a comment above the section, as an administrator's header",
     "# managed by ansible\n[General]\nOther=1\n",
     "# managed by ansible\n[General]\nOther=1\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"a line without \"=\" and a comment after the value",
     "[General]\nnot a setting\n  CuratorTools = no  ; set by hand\nMasterCode=\"old\"\n",
     "[General]\nnot a setting\n  CuratorTools = true  ; set by hand\nMasterCode=\"$h$\"\n"},
    {"CR LF line ends", "[General]\r\nOther=1\r\n",
     "[General]\r\nOther=1\r\nCuratorTools=true\r\nMasterCode=\"$h$\"\r\n"},
    {"no line end after the last line", "[General]\nOther=1",
     "[General]\nOther=1\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"no general section: one of its own at the end", "[Display]\nSize=3\n",
     "[Display]\nSize=3\n\n[General]\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"comments alone", "; nothing yet\n",
     "; nothing yet\n\n[General]\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"keys before the first section are the general section's", "Other=1\n[Display]\nSize=3\n",
     "Other=1\nCuratorTools=true\nMasterCode=\"$h$\"\n[Display]\nSize=3\n"},
    {"the same key in another section is another key", "[Other]\nCuratorTools=x\n[General]\nA=1\n",
     "[Other]\nCuratorTools=x\n[General]\nA=1\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"\"[general]\" in any case, with blanks", "[ GENERAL ]\nCuratorTools=0\n",
     "[ GENERAL ]\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"every value of a key given twice", "[General]\nMasterCode=a\nMasterCode=b\nCuratorTools=1\n",
     "[General]\nMasterCode=\"$h$\"\nMasterCode=\"$h$\"\nCuratorTools=true\n"},
    {"an old value in quotes over two lines goes whole",
     "[General]\nMasterCode=\"old\nstill old\"\nA=1\n",
     "[General]\nMasterCode=\"$h$\"\nA=1\nCuratorTools=true\n"},
    {"an old value continued by a backslash goes whole", "MasterCode=old\\\nmore\nA=1\n",
     "MasterCode=\"$h$\"\nA=1\nCuratorTools=true\n"},
    {"a key continued from the line before is no key", "[General]\nOther=a\\\nCuratorTools=1\n",
     "[General]\nOther=a\\\nCuratorTools=1\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"a commented-out key", "; CuratorTools=false\n[General]\n",
     "; CuratorTools=false\n[General]\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"a key in another case is another key", "[General]\ncuratortools=no\n",
     "[General]\ncuratortools=no\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"on Windows the same key",
     "[General]\ncuratortools=no\n",
     "[General]\ncuratortools=true\nMasterCode=\"$h$\"\n",
     {true, "\r\n"}},
    {"a byte-order mark in front", "\xEF\xBB\xBF[General]\nA=1\n",
     "\xEF\xBB\xBF[General]\nA=1\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"a form feed before \"[General]\" makes it no section", "[s]\nA=1\n\f[General]\n",
     "[s]\nA=1\n\f[General]\n\n[General]\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
    {"an empty value", "[General]\nCuratorTools=\n",
     "[General]\nCuratorTools=true\nMasterCode=\"$h$\"\n"},
};

// Each case's before, edited with kSettings in its style, must come out exactly as its after. The
// case's name is printed on a mismatch.
TEST(SettingsText, TheKeysAreSetAndEveryOtherByteStays) {
    for (const EditCase& c : kCases)
        EXPECT_EQ(settingstext::withSettings(c.before, kSettings, c.style), c.after) << c.what;
}

// The edit is its own fixed point: editing an after again changes no byte. For "every value of a
// key given twice", both MasterCode lines already hold the hash, so nothing is added. In the
// form-feed case, "\f[General]" stays no section, and the "[General]" added after it is found and
// kept.
TEST(SettingsText, EditingAgainChangesNothing) {
    for (const EditCase& c : kCases) {
        EXPECT_EQ(settingstext::withSettings(c.after, kSettings, c.style), c.after) << c.what;
    }
}

} // namespace

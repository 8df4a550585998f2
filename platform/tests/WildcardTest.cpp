/*
 * Checks MatchesWildcard against tables of pattern, name and expected result, and
 * FindMatchingNames against real folders made in the scratch folder. Each table row is checked on
 * its own, and a failure prints both the pattern and the name. Listings are sorted before they are
 * compared, so the tests do not depend on the order in which the folder gives its entries back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ScratchFolder.h"
#include "platform/Wildcard.h"

namespace platform {
namespace {

TEST(MatchesWildcard, StarQuestionMarkAndCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The table expects "*.*" to match names with no dot at all, and even "." itself, and a
    // trailing ".*" to match nothing ("rep?rt.*" takes "report"). The many-star row can never
    // match because there is no 'b', and it must still give false. An empty pattern matches only
    // an empty name, and '?' needs exactly one character.
    const Case cases[] = {
        {"*.*", "report.doc", true},
        {"*.*", "README", true},
        {"*.*", ".", true},
        {"*", "anything.at.all", true},
        {"*.doc", "Report.DOC", true},
        {"*.doc", "report.docx", false},
        {"*.doc", "doc", false},
        {"rep?rt.*", "REPORT.pdf", true},
        {"rep?rt.*", "report", true},
        {"rep?rt.*", "reprt.pdf", false},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"", "", true},
        {"", "a", false},
        {"?", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches)
            << c.pattern << " against " << c.name;
    }
}

// Names are UTF-8: '?' takes one character, not one byte, and letter case is
// ignored in every script. A byte that is not UTF-8 is one character of its own.
TEST(MatchesWildcard, Utf8CharactersAndUnicodeCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"brief f?r*.doc", "Brief f\u00fcr J\u00fcrgen.doc", true},
        {"\u00c9T\u00c9*.doc", "\u00e9t\u00e9.doc", true},
        {"\u00e9t\u00e9.DOC", "\u00c9T\u00c9.doc", true},
        {"\u00e9t\u00e9.doc", "ete.doc", false},
        {"??.txt", "\u65e5\u672c.txt", true},
        {"?.txt", "\u65e5\u672c.txt", false},
        {"???.txt", "\u65e5\u672c.txt", false},
        {"\u041e\u0422\u0427\u0401\u0422*", "\u043e\u0442\u0447\u0451\u0442 2024.doc", true},
        {"\u03a3\u039f\u03a6\u0399\u0391.*", "\u03c3\u03bf\u03c6\u03b9\u03b1.pdf", true},
        {"*\u03a3", "\u03bb\u03cc\u03b3\u03bf\u03c2", true},  // final sigma
        {"STRA?E.doc", "stra\u00dfe.doc", true},
        {"strasse.doc", "stra\u00dfe.doc", false},
        // An accent typed as a character of its own: the same name.
        {"\u00e9t\u00e9.doc", "e\u0301te\u0301.doc", true},
        {"?t?.doc", "e\u0301te\u0301.doc", true},
        {"*.*", "J\u00fcrgen", true},
        {"*.*", "\u00e9t\u00e9.tar.gz", true},
        {"?.doc", "\xe9.doc", true},
        {"caf?.doc", "caf\xe9.doc", true},
        {"caf\xe9.doc", "caf\xc9.doc", false},
        {"*\xff*",
         "a\xff"
         "b",
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches)
            << c.pattern << " against " << c.name;
    }
}

// The fixture gives a scratch folder with Path and WriteFile relative to it.
class FindMatchingNamesTest : public testing::ScratchFolderTest {};

TEST_F(FindMatchingNamesTest, ListsMatchingEntriesIncludingDotEntries) {
    // A folder named like a document, so matching covers folders as well as files.
    ASSERT_TRUE(CreateDirectories(Path("docs/sub.doc")));
    WriteFile("docs/a.doc", "");
    WriteFile("docs/B.DOC", "");
    WriteFile("docs/c.xls", "");
    WriteFile("docs/noext", "");

    // Case is ignored ("B.DOC" matches "*.doc"), and only names come back, not full paths.
    auto docs = FindMatchingNames(Path("docs"), "*.doc");
    std::sort(docs.begin(), docs.end());
    EXPECT_EQ(docs, (std::vector<std::string>{"B.DOC", "a.doc", "sub.doc"}));

    // "*.*" lists "." and ".." as well, and a name with no dot.
    auto all = FindMatchingNames(Path("docs"), "*.*");
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all,
              (std::vector<std::string>{".", "..", "B.DOC", "a.doc", "c.xls", "noext", "sub.doc"}));
}

TEST_F(FindMatchingNamesTest, FindsNamesBeyondAscii) {
    WriteFile("docs/Brief f\u00fcr J\u00fcrgen.doc", "");
    WriteFile("docs/\u00e9t\u00e9.doc", "");
    WriteFile("docs/brief.doc", "");
    // Only one name matches each time, so no sorting is needed.
    EXPECT_EQ(FindMatchingNames(Path("docs"), "brief f?r*.doc"),
              std::vector<std::string>{"Brief f\u00fcr J\u00fcrgen.doc"});
    EXPECT_EQ(FindMatchingNames(Path("docs"), "\u00c9T\u00c9*.doc"),
              std::vector<std::string>{"\u00e9t\u00e9.doc"});
}

// Both a missing folder and a regular file give an empty list rather than an error.
TEST_F(FindMatchingNamesTest, MissingFolderGivesNothing) {
    EXPECT_TRUE(FindMatchingNames(Path("absent"), "*.*").empty());
    WriteFile("file", "");
    EXPECT_TRUE(FindMatchingNames(Path("file"), "*.*").empty());
}

}  // namespace
}  // namespace platform

/*
 * Exercises Registry, a key/value store kept as a text file in the registry export format, by
 * writing through its methods and then checking either the file's exact bytes or what ReadKey and
 * the typed queries return. Each test runs in its own scratch home, so the registry file starts
 * absent. Covered are case-insensitive key and value names, tolerant loading of hand-edited files,
 * refusal to replace a file that cannot be read, and Passing/PutBack writes that change values for
 * a while and then restore the file. The last test has forked processes and threads write at once
 * and counts what survives.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "ScratchFolder.h"
#include "platform/Registry.h"

namespace platform {
namespace {

using namespace std::string_literals;

// Key path under the current-user hive, with backslash separators; most tests write here.
constexpr const char* kPrinterKey = "Software\\folivosoft\\folivoprint";

class RegistryTest : public testing::ScratchFolderTest {
  protected:
    // The current-user file inside the scratch folder, which the first test shows is reached
    // through XDG_CONFIG_HOME.
    std::string FilePath() const { return Path("config/scrivola/registry.reg"); }
};

TEST_F(RegistryTest, CurrentUserFileFollowsXdgConfigHome) {
    // The fixture points XDG_CONFIG_HOME into the scratch "config" folder, so the directory is
    // config/scrivola there.
    EXPECT_EQ(ConfigDirectory(), Path("config/scrivola"));
    EXPECT_EQ(Registry::CurrentUser().FilePath(), FilePath());
    // A relative XDG_CONFIG_HOME is not used: the result falls back to $HOME/.config, the same as
    // when the variable is unset.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(ConfigDirectory(), Path("home/.config/scrivola"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ConfigDirectory(), Path("home/.config/scrivola"));
}

TEST_F(RegistryTest, FirstWriteCreatesPrivateFolderAndExportFormat) {
    Registry registry = Registry::CurrentUser();
    // No file exists yet, so the key is absent and the write below creates the folder and the
    // file.
    EXPECT_FALSE(registry.KeyExists(kPrinterKey));
    ASSERT_TRUE(registry.WriteValues(
        kPrinterKey, {{"Resolution", 3u}, {"Title", std::string("say \"hi\" C:\\x")}}));
    // The config folder is created owner-only (0700), whatever the umask.
    struct stat info {};
    ASSERT_EQ(stat(Path("config/scrivola").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadWholeFile(FilePath()),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\folivosoft\\folivoprint]\n"
              "\"Resolution\"=dword:00000003\n"
              "\"Title\"=\"say \\\"hi\\\" C:\\\\x\"\n\n");
}

TEST_F(RegistryTest, ValuesRoundTripWholeAndKeepTheirOrder) {
    // Built on a file path directly rather than through CurrentUser.
    Registry registry(FilePath());
    const std::string longText(100000, 'x');
    // Covers both DWORD extremes, an empty string, a string full of escapes, line breaks and
    // section-like text, a 100000-character string, a name with a quote and a backslash, and UTF-8
    // bytes; the list is not sorted, so comparing it with ReadKey also checks write order.
    const std::vector<std::pair<std::string, RegistryValue>> values = {
        {"Zeta", 0xFFFFFFFFu},
        {"Empty", std::string()},
        {"Tricky", std::string("\\\"\\\\\"\n\r\t;[x]=\"y\"\\")},
        {"Long", longText},
        {"Name with \"quote\" and \\", 0u},
        {"Alpha", std::string("utf-8 \xC3\xA9")},
    };
    ASSERT_TRUE(registry.WriteValues(kPrinterKey, values));
    EXPECT_EQ(registry.ReadKey(kPrinterKey), values);
    // Names and keys are matched without regard to case; a rewrite keeps
    // the value's place.
    ASSERT_TRUE(registry.SetDword("SOFTWARE\\FolivoSoft\\FOLIVOPRINT", "zeta", 5));
    EXPECT_EQ(registry.QueryDword(kPrinterKey, "ZETA"), 5u);
    // The first value is still spelled "Zeta": a rewrite keeps the stored spelling and the
    // position.
    EXPECT_EQ(registry.ReadKey(kPrinterKey)->front().first, "Zeta");
    EXPECT_EQ(registry.QueryString(kPrinterKey, "long"), longText);
}

TEST_F(RegistryTest, TypedQueriesRejectOtherTypes) {
    Registry registry(FilePath());
    ASSERT_TRUE(registry.SetString(kPrinterKey, "Text", "12"));
    ASSERT_TRUE(registry.SetDword(kPrinterKey, "Number", 12));
    // Typed queries do not convert: a string "12" is not a DWORD, and a DWORD is not a string.
    EXPECT_FALSE(registry.QueryDword(kPrinterKey, "Text"));
    EXPECT_FALSE(registry.QueryString(kPrinterKey, "Number"));
    // An absent name and an absent key both give an empty result.
    EXPECT_FALSE(registry.QueryValue(kPrinterKey, "Missing"));
    EXPECT_FALSE(registry.QueryValue("Software\\Other", "Text"));
}

TEST_F(RegistryTest, HandEditedFileLoadsWhatCanBeReadAndRewritesClean) {
    ASSERT_TRUE(CreateDirectories(Path("config/scrivola")));
    // Lines before the header are ignored and CRLF endings are accepted. Malformed value lines are
    // dropped: nine hex digits, non-hex, hex: data, an unclosed quote, text after the closing
    // quote, an unquoted name. Spaces around the name, "=" and the value are allowed, and a lone
    // backslash is kept literally. A repeated "Good" keeps its first place but takes the last
    // value (0x0b = 11). After a broken or deleting ([-...]) section header, values are dropped
    // until the next valid header. The "hkcu" header with other case and a trailing backslash
    // merges into the same key, and the unreadable line does not end it.
    WriteFile("config/scrivola/registry.reg",
              "garbage before any header\r\n"
              "\"Orphan\"=dword:00000001\r\n"
              "Windows Registry Editor Version 5.00\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\folivosoft\\folivoprint]\r\n"
              "\"Good\"=dword:0000000a\r\n"
              "\"TooLong\"=dword:123456789\r\n"
              "\"NotHex\"=dword:xyz\r\n"
              "\"Binary\"=hex:01,02\r\n"
              "\"Unclosed\"=\"no end\r\n"
              "\"Trailing\"=\"ok\" junk\r\n"
              "NoQuotes=\"x\"\r\n"
              "  \"Spaced\" = \"kept\"  \r\n"
              "\"Lone\"=\"C:\\path\"\r\n"
              "@=\"default\"\r\n"
              "\"Good\"=dword:0000000b\r\n"
              "[broken section\r\n"
              "\"AfterBroken\"=dword:00000001\r\n"
              "[-HKEY_CURRENT_USER\\Software\\Removed]\r\n"
              "\"InRemoved\"=dword:00000001\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
              "\"Foreign\"=dword:00000002\r\n"
              "[hkcu\\software\\FOLIVOSOFT\\folivoprint\\]\r\n"
              "\"Merged\"=\"yes\"\r\n"
              "\xff\xfe\x00 binary \x01\r\n"
              "\"AfterBinary\"=dword:00000001\r\n"s);
    Registry registry(FilePath());
    const std::vector<std::pair<std::string, RegistryValue>> expected = {
        {"Good", 11u},
        {"Spaced", std::string("kept")},
        {"Lone", std::string("C:\\path")},
        {"", std::string("default")},
        {"Merged", std::string("yes")},
        {"AfterBinary", 1u},
    };
    // "@" is the default value, read back with an empty name.
    EXPECT_EQ(registry.ReadKey(kPrinterKey), expected);

    ASSERT_TRUE(registry.SetDword(kPrinterKey, "Added", 1));
    // Rewriting normalises the file: LF endings, dropped lines gone, "C:\path" now escaped, "@"
    // kept, Added appended at the end of its key, and the other hive's section kept after it.
    EXPECT_EQ(ReadWholeFile(FilePath()),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\folivosoft\\folivoprint]\n"
              "\"Good\"=dword:0000000b\n"
              "\"Spaced\"=\"kept\"\n"
              "\"Lone\"=\"C:\\\\path\"\n"
              "@=\"default\"\n"
              "\"Merged\"=\"yes\"\n"
              "\"AfterBinary\"=dword:00000001\n"
              "\"Added\"=dword:00000001\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
              "\"Foreign\"=dword:00000002\n\n");
}

TEST_F(RegistryTest, KeysSubKeysAndDeletion) {
    Registry registry(FilePath());
    // Writing to a deep key makes its parents count as existing without any values of their own.
    ASSERT_TRUE(registry.SetString("Software\\Scrivola\\Spooler\\Printers\\One", "Backend", "a"));
    ASSERT_TRUE(registry.CreateKey("Software\\Scrivola\\Spooler\\Printers\\Two"));
    // "two" matches the key made as "Two"; Sub becomes its child.
    ASSERT_TRUE(registry.SetString("Software\\Scrivola\\Spooler\\Printers\\two\\Sub", "X", "b"));
    ASSERT_TRUE(registry.SetString("Software\\Scrivola\\Spooler\\PrintersNot", "X", "c"));

    EXPECT_TRUE(registry.KeyExists("Software\\Scrivola\\Spooler"));
    // A key that exists only as a parent reads as an empty list, not as an absent key.
    EXPECT_EQ(registry.ReadKey("Software\\Scrivola"),
              (std::vector<std::pair<std::string, RegistryValue>>{}));
    // Only direct children are listed, spelled as first created: Sub is a grandchild and
    // PrintersNot is a sibling that merely shares the prefix.
    EXPECT_EQ(registry.SubKeys("Software\\Scrivola\\Spooler\\Printers"),
              (std::vector<std::string>{"One", "Two"}));

    EXPECT_TRUE(registry.DeleteValue("Software\\Scrivola\\Spooler\\Printers\\One", "backend"));
    // Deleting a value that is already gone reports false.
    EXPECT_FALSE(registry.DeleteValue("Software\\Scrivola\\Spooler\\Printers\\One", "backend"));
    // A key stays after its last value is removed.
    EXPECT_TRUE(registry.KeyExists("Software\\Scrivola\\Spooler\\Printers\\One"));

    // DeleteKey matches without regard to case and removes the whole subtree.
    EXPECT_TRUE(registry.DeleteKey("Software\\Scrivola\\Spooler\\Printers\\TWO"));
    EXPECT_FALSE(registry.KeyExists("Software\\Scrivola\\Spooler\\Printers\\Two\\Sub"));
    EXPECT_FALSE(registry.DeleteKey("Software\\Scrivola\\Spooler\\Printers\\Two"));
    EXPECT_EQ(registry.SubKeys("Software\\Scrivola\\Spooler\\Printers"),
              (std::vector<std::string>{"One"}));
    // Deleting Printers\Two leaves a sibling whose name only starts the same.
    EXPECT_TRUE(registry.KeyExists("Software\\Scrivola\\Spooler\\PrintersNot"));
    // An empty key path is refused rather than clearing the whole file.
    EXPECT_FALSE(registry.DeleteKey(""));
}

TEST_F(RegistryTest, UnreadableFileIsNeverOverwritten) {
    // Something that exists but cannot be read as the file: a folder.
    ASSERT_TRUE(CreateDirectories(FilePath()));
    WriteFile("config/scrivola/registry.reg/inside", "kept");
    Registry registry(FilePath());
    // The write fails instead of replacing the folder, and nothing is remembered from it.
    EXPECT_FALSE(registry.SetDword(kPrinterKey, "Other", 2));
    EXPECT_FALSE(registry.QueryDword(kPrinterKey, "Other"));
    EXPECT_EQ(ReadWholeFile(FilePath() + "/inside"), "kept");
}

// Without the export header it is some other file, perhaps damaged: it is
// never replaced by a rewrite of the little that could be read from it.
TEST_F(RegistryTest, AFileWithoutTheHeaderIsNeitherReadNorRewritten) {
    // The length is given because the text holds NUL bytes, which would otherwise end the string
    // early.
    const std::string junk("\x7f\x00\x01[HKEY_CURRENT_USER\\Software]\n\"A\"=dword:1\n\x00", 45);
    WriteFile("config/scrivola/registry.reg", junk);
    Registry registry(FilePath());
    EXPECT_FALSE(registry.SetDword(kPrinterKey, "Other", 2));
    // Even the section that looks readable is not loaded.
    EXPECT_FALSE(registry.KeyExists("Software"));
    EXPECT_EQ(ReadWholeFile(FilePath()), junk);
}

// A passing change and its putting back, as around a print job.
class RegistryPassingTest : public RegistryTest {
  protected:
    using Persistence = Registry::Persistence;

    // Stores the values as they are before a job and records the file's bytes, then makes the
    // job's Passing change on top.
    void SetUp() override {
        ASSERT_TRUE(m_registry.WriteValues(
            kPrinterKey, {{"AutomaticOutput", 0u}, {"AutomaticDirectory", std::string()}}));
        m_before = ReadWholeFile(FilePath()).value_or("");
        ASSERT_TRUE(m_registry.WriteValues(
            kPrinterKey, {{"AutomaticOutput", 1u}, {"AutomaticDirectory", std::string("/o.pdf")}},
            {}, Persistence::Passing));
    }
    // Writes the earlier values back with PutBack, undoing the Passing change.
    bool PutBack() {
        return m_registry.WriteValues(
            kPrinterKey, {{"AutomaticOutput", 0u}, {"AutomaticDirectory", std::string()}}, {},
            Persistence::PutBack);
    }
    // The files beside the registry that are neither it nor its lock.
    std::vector<std::string> Kept() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path("config/scrivola"))) {
            const std::string name = entry.path().filename().string();
            if (name != "registry.reg" && name != "registry.reg.lock") {
                names.push_back(name);
            }
        }
        return names;
    }

    // Initialised from FilePath(), which the base fixture provides because base classes are built
    // before members.
    Registry m_registry{FilePath()};
    std::string m_before;
};

TEST_F(RegistryPassingTest, PuttingBackRestoresTheFileAsItWasAndKeepsNothing) {
    EXPECT_EQ(m_registry.QueryDword(kPrinterKey, "AutomaticOutput"), 1u);
    // A Passing write leaves exactly one extra file beside the registry.
    EXPECT_EQ(Kept().size(), 1u);
    struct stat kept {};
    ASSERT_EQ(stat(Path("config/scrivola/" + Kept().front()).c_str(), &kept), 0);

    ASSERT_TRUE(PutBack());
    EXPECT_EQ(ReadWholeFile(FilePath()), m_before);
    struct stat now {};
    ASSERT_EQ(stat(FilePath().c_str(), &now), 0);
    // The same inode shows the kept copy was renamed into place, and the mode is 0600.
    EXPECT_EQ(now.st_ino, kept.st_ino);  // renamed back, not written again
    EXPECT_EQ(now.st_mode & 0777, 0600u);
    EXPECT_TRUE(Kept().empty());
}

TEST_F(RegistryPassingTest, AChangeMadeMeanwhileStaysWhenPuttingBack) {
    // The file now differs from the kept copy, so PutBack must write values rather than rename;
    // Title survives and the kept copy is still removed.
    ASSERT_TRUE(m_registry.SetString(kPrinterKey, "Title", "set during the job"));
    ASSERT_TRUE(PutBack());
    EXPECT_EQ(m_registry.QueryDword(kPrinterKey, "AutomaticOutput"), 0u);
    EXPECT_EQ(m_registry.QueryString(kPrinterKey, "AutomaticDirectory"), "");
    EXPECT_EQ(m_registry.QueryString(kPrinterKey, "Title"), "set during the job");
    EXPECT_TRUE(Kept().empty());
}

TEST_F(RegistryPassingTest, WhatAnEndedProcessKeptGoesWithTheNextPassingChange) {
    // A child that exits at once yields the pid of a process that has surely ended.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    // A kept file named as if left by that ended process.
    const std::string ended =
        "registry.reg.kept-" + std::to_string(child) + "-" + std::to_string(child);
    WriteFile("config/scrivola/" + ended, "left by a killed converter");
    // Two kept files exist now; ours is whichever is not the planted one.
    const std::string ours = Kept().front() == ended ? Kept().back() : Kept().front();
    ASSERT_TRUE(PutBack());

    ASSERT_TRUE(
        m_registry.WriteValues(kPrinterKey, {{"AutomaticOutput", 1u}}, {}, Persistence::Passing));
    // The next Passing write removes the ended process's file, and its own kept copy takes the
    // same name as this process's earlier one.
    EXPECT_EQ(Kept(), std::vector<std::string>{ours});
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
    constexpr int kWriters = 4;
    constexpr int kValuesEach = 25;
    // Two processes, two threads each: the lock covers both.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    const int first = child == 0 ? 0 : 2;
    std::vector<std::thread> threads;
    for (int w = first; w < first + 2; ++w) {
        threads.emplace_back([this, w] {
            Registry registry(FilePath());
            for (int i = 0; i < kValuesEach; ++i) {
                registry.SetDword(kPrinterKey, "W" + std::to_string(w) + "_" + std::to_string(i),
                                  static_cast<std::uint32_t>(i));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (child == 0) {
        // _exit ends the child without returning into the test framework.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto values = Registry(FilePath()).ReadKey(kPrinterKey);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->size(), static_cast<std::size_t>(kWriters * kValuesEach));
}

}  // namespace
}  // namespace platform

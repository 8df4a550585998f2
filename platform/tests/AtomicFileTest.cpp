/*
 * Tests atomic file replacement, the privacy of settings files written through Registry and
 * Profile, the link rule in MayFollowLink, and ResolveOutputPath. Each fixture test works in a
 * scratch folder: Path gives a path below it, and WriteFile creates a file there and returns its
 * path. Many checks list a folder after a write and compare the names exactly. This proves that no
 * temporary file is left beside the target, whether the write succeeded or failed.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/Registry.h"

namespace platform {
namespace {

class AtomicFileTest : public testing::ScratchFolderTest {
  protected:
    // directory_iterator skips only "." and "..", so a leftover file with any name, hidden or not,
    // shows up. Sorting makes the comparison independent of directory order.
    std::vector<std::string> Names(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path(folder))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AtomicFileTest, AFailingWriterKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const std::string file = WriteFile("work/keep.txt", "old contents");
    // The writer fails halfway, after part of the new data was written and flushed. The exception
    // must reach the caller, and the old contents must survive.
    EXPECT_THROW(ReplaceFileAtomically(file,
                                       [](std::FILE* stream) -> bool {
                                           std::fputs("half of the new", stream);
                                           std::fflush(stream);
                                           throw std::runtime_error("stopped");
                                       }),
                 std::runtime_error);
    std::string error;
    // This lambda returns true only when fputs fails, so a successful write reports failure. The
    // error text must then be filled in.
    EXPECT_FALSE(ReplaceFileAtomically(
        file, [](std::FILE* stream) { return std::fputs("half", stream) < 0; }, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadWholeFile(file), "old contents");
    EXPECT_EQ(Names("work"), std::vector<std::string>{"keep.txt"});

    // After the two failed attempts, a normal write must still succeed and leave only the one
    // file.
    ASSERT_TRUE(WriteFileAtomically(file, "new contents"));
    EXPECT_EQ(ReadWholeFile(file), "new contents");
    EXPECT_EQ(Names("work"), std::vector<std::string>{"keep.txt"});
}

TEST_F(AtomicFileTest, RefusesToReplaceAFolder) {
    ASSERT_TRUE(CreateDirectories(Path("work/sub")));
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(Path("work/sub"), "x", &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(IsDirectory(Path("work/sub")));
    EXPECT_EQ(Names("work"), std::vector<std::string>{"sub"});
}

TEST_F(AtomicFileTest, ReplacesTheTargetOfASymbolicLinkAndKeepsItsMode) {
    const std::string target = WriteFile("real/settings.ini", "old");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(CreateDirectories(Path("work")));
    const std::string link = Path("work/settings.ini");
    // The file is reached through a link whose target has mode 0640.
    std::filesystem::create_symlink(target, link);

    // The link must stay a link. The target gets the new contents and keeps 0640, and its folder
    // holds only the target afterwards.
    ASSERT_TRUE(WriteFileAtomically(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(target), "new");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Names("real"), std::vector<std::string>{"settings.ini"});
}

TEST_F(AtomicFileTest, ANewFileTakesTheRequestedMode) {
    ASSERT_TRUE(CreateDirectories(Path("work")));
    // The last argument is the mode for a file that does not exist yet. A null error pointer is
    // also accepted.
    ASSERT_TRUE(WriteFileAtomically(Path("work/secret"), "x", nullptr, 0600));
    struct stat info {};
    ASSERT_EQ(stat(Path("work/secret").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// Settings hold passwords (the printer's in the registry, the encryption
// page's in the profile): the folder and the files are the user's alone,
// also when they were made readable to others before.
TEST_F(AtomicFileTest, SettingsFilesBecomePrivateWhenTheyAreNextWritten) {
    const std::string folder = Path("config/scrivola");
    const struct {
        const char* name;
        std::function<bool(const std::string&)> write;
    } writers[] = {
        {"registry.reg",
         [](const std::string& file) {
             return Registry(file).WriteValues("Software\\x", {{"UserPass", std::string("pw")}});
         }},
        {"scrivola_win.INI",
         [](const std::string& file) {
             return Profile(file).WriteString("EncryptPDF", "UserPwd", "pw");
         }},
    };
    // Before each write, the file is opened up to 0644 and the folder to 0755. After the write,
    // both must be private: file 0600, folder 0700. SCOPED_TRACE names the writer when a check
    // fails.
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const std::string file = WriteFile(std::string("config/scrivola/") + writer.name, "");
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        ASSERT_TRUE(writer.write(file));
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
    }
}

// The kernel's protected_symlinks rule: in a sticky folder everybody may
// write, a link is followed only when it is the user's or the folder owner's.
TEST(LinkRuleTest, ALinkInASharedStickyFolderIsFollowedOnlyForItsOwnerOrTheFolders) {
    // A link is refused only in a folder that is both sticky (01000) and writable by others
    // (0002), and only when the link belongs neither to the user nor to the folder owner. That is
    // why 01775 and 00777 allow the link, and 01757 refuses it even though the user owns the
    // folder.
    constexpr uid_t kUser = 1000;
    constexpr uid_t kStranger = 1001;
    constexpr uid_t kRoot = 0;
    const struct {
        uid_t linkOwner;
        uid_t folderOwner;
        mode_t folderMode;
        bool followed;
    } cases[] = {
        {kStranger, kRoot, 01777, false},  // /tmp, another user's link
        {kUser, kRoot, 01777, true},       // /tmp, the user's own link
        {kRoot, kRoot, 01777, true},       // the folder owner's
        {kStranger, kStranger, 01777, true},
        {kStranger, kRoot, 01775, true},   // not writable by everybody
        {kStranger, kRoot, 00777, true},   // not sticky
        {kStranger, kUser, 00755, true},   // an ordinary folder
        {kStranger, kUser, 01757, false},  // sticky and everybody's, whoever owns it
    };
    for (const auto& c : cases) {
        // std::oct prints the mode in octal in the failure message, for example 1777.
        EXPECT_EQ(MayFollowLink({c.linkOwner, c.folderOwner, c.folderMode}, kUser), c.followed)
            << c.linkOwner << " " << c.folderOwner << " " << std::oct << c.folderMode;
    }
}

// A settings file the user linked into a shared project folder is written
// through the link, and only our own folder becomes private.
TEST_F(AtomicFileTest, SettingsWrittenThroughALinkLeaveTheTargetsFolderAlone) {
    const std::string project = Path("project");
    ASSERT_TRUE(CreateDirectories(project));
    // 02775 is a setgid, group-writable folder. Its mode must be unchanged after the write, which
    // shows that the tightening reaches only the settings folder, not the link target's folder.
    ASSERT_EQ(chmod(project.c_str(), 02775), 0);
    const std::string folder = Path("config/scrivola");
    ASSERT_TRUE(CreateDirectories(folder));
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    const std::string target = WriteFile("project/registry.reg", "");
    std::filesystem::create_symlink(target, folder + "/registry.reg");

    ASSERT_TRUE(Registry(folder + "/registry.reg")
                    .WriteValues("Software\\x", {{"UserPass", std::string("pw")}}));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/registry.reg"));
    EXPECT_NE(ReadWholeFile(target).value_or("").find("UserPass"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat(project.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 02775u);
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// A link the user planted in an ordinary folder is followed; a link through
// a chain is resolved to its end.
TEST_F(AtomicFileTest, OutputPathsResolveThroughLinksTheUserMayFollow) {
    const std::string target = WriteFile("real/out.pdf", "old");
    ASSERT_TRUE(CreateDirectories(Path("work")));
    std::filesystem::create_symlink(Path("real"), Path("work/real-folder"));
    std::filesystem::create_symlink(Path("work/real-folder/out.pdf"), Path("work/out.pdf"));
    // The chain is work/out.pdf, then work/real-folder/out.pdf, then real/out.pdf. A missing file
    // and a relative path come back unchanged.
    EXPECT_EQ(ResolveOutputPath(Path("work/out.pdf")), target);
    EXPECT_EQ(ResolveOutputPath(Path("work/new.pdf")), Path("work/new.pdf"));
    EXPECT_EQ(ResolveOutputPath("relative/a.pdf"), "relative/a.pdf");
    // A link to itself can never resolve, so resolution must fail and report an error.
    std::filesystem::create_symlink(Path("work/loop"), Path("work/loop"));
    std::string error;
    EXPECT_FALSE(ResolveOutputPath(Path("work/loop"), &error));
    EXPECT_NE(error.find("too many levels"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform

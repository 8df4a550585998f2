// Moving files to the trash: the file keeps its inode, the info file tells
// where it goes back, and a file on another mount goes to that mount's
// trash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ScratchFolder.h"
#include "platform/Trash.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class TrashTest : public testing::ScratchFolderTest {};

TEST_F(TrashTest, ATakenAwayFileIsRecordedUnderItsOriginalPlace) {
    const std::string original = Path("drop/report.doc");
    WriteFile("drop/.report.doc.x1y2z3.taken", "the letter");
    struct stat before {};
    ASSERT_EQ(stat(Path("drop/.report.doc.x1y2z3.taken").c_str(), &before), 0);
    // A writer still holding the file goes on writing into the trashed file.
    const int writer = open(Path("drop/.report.doc.x1y2z3.taken").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);

    std::string error;
    const auto trashed = MoveToTrashAs(Path("drop/.report.doc.x1y2z3.taken"), original, &error);
    ASSERT_TRUE(trashed) << error;
    ASSERT_EQ(write(writer, " and the rest", 13), 13);
    close(writer);

    EXPECT_EQ(trashed->file, Path("data/Trash/files/report.doc"));
    EXPECT_EQ(trashed->info, Path("data/Trash/info/report.doc.trashinfo"));
    EXPECT_EQ(ReadWholeFile(trashed->file), "the letter and the rest");
    struct stat after {};
    ASSERT_EQ(stat(trashed->file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    const std::string info = ReadWholeFile(trashed->info).value_or("");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + original + "\nDeletionDate=", 0), 0u) << info;
    EXPECT_TRUE(fs::is_empty(Path("drop")));
}

TEST_F(TrashTest, NoTrashLeavesTheFileWhereItIsAndSaysWhy) {
    m_home.Set("XDG_DATA_HOME",
               WriteFile("not-a-folder", "a file where the data folder should be"));
    WriteFile("drop/report.doc", "the letter");
    std::string error;
    EXPECT_FALSE(MoveToTrashAs(Path("drop/report.doc"), Path("drop/report.doc"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadWholeFile(Path("drop/report.doc")), "the letter");
}

// Another mount (tmpfs in /dev/shm when it is one): the file goes to that
// mount's own .Trash-UID, with a path relative to the mount.
TEST_F(TrashTest, AFileOnAnotherMountGoesToThatMountsTrash) {
    struct stat home {};
    struct stat shm {};
    ASSERT_EQ(stat(m_root.c_str(), &home), 0);
    if (stat("/dev/shm", &shm) != 0 || shm.st_dev == home.st_dev || access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no other writable mount at /dev/shm";
    }
    const std::string trash = "/dev/shm/.Trash-" + std::to_string(geteuid());
    const bool trashExisted = fs::exists(trash);
    char pattern[] = "/dev/shm/scrivola-trash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string file = folder + "/memo.rtf";
    { std::ofstream(file) << "memo"; }
    std::string error;
    const auto trashed = MoveToTrashAs(file, file, &error);
    ASSERT_TRUE(trashed) << error;
    EXPECT_EQ(fs::path(trashed->file).parent_path(), fs::path(trash) / "files");
    EXPECT_EQ(ReadWholeFile(trashed->file), "memo");
    const std::string info = ReadWholeFile(trashed->info).value_or("");
    EXPECT_NE(info.find("\nPath=" + folder.substr(std::string("/dev/shm/").size()) + "/memo.rtf\n"),
              std::string::npos)
        << info;
    struct stat own {};
    ASSERT_EQ(lstat(trash.c_str(), &own), 0);
    EXPECT_EQ(own.st_mode & 0777, 0700u);

    fs::remove(trashed->file);
    fs::remove(trashed->info);
    fs::remove_all(folder);
    if (!trashExisted) {
        fs::remove_all(trash);
    }
}

}  // namespace
}  // namespace platform

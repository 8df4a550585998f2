/*
 * Tests how the home, documents and configuration folders are found, comparing the documents
 * folder with GLib's own reading of user-dirs.dirs and the home folder with the password database.
 * The scratch folder stands in for the user's home and config folders, and the tests change
 * environment variables through m_home between calls. The last test runs in a child process as a
 * user with no passwd entry, and checks that asking for a folder ends the program.
 */
#include <glib.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "ScratchFolder.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/XdgDirectories.h"

namespace platform {
namespace {

class XdgDirectoriesTest : public testing::ScratchFolderTest {
  protected:
    std::string Home() const { return Path("home"); }

    // What GLib makes of the user-dirs.dirs in place; "" when it names none.
    std::string GlibDocuments() {
        // GLib keeps the special folders it has read for the rest of the process, so each query
        // runs in a fresh child that sees the file as it is now. If the child cannot write its
        // answer, "unreadable" comes back, and that never equals an expected folder.
        const std::string answer = Path("glib-answer");
        testing::RunInChild([&answer] {
            const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
            return g_file_set_contents(answer.c_str(), documents ? documents : "", -1, nullptr) ? 0
                                                                                                : 1;
        });
        return ReadWholeFile(answer).value_or("unreadable");
    }
};

TEST_F(XdgDirectoriesTest, DocumentsFolderIsReadFromUserDirsAsGlibReadsIt) {
    const std::string preamble =
        "# This file is written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    // The lines cover spaces around '=', a trailing slash, a folder outside home, a repeated key,
    // a CRLF ending and an empty line, as well as forms that GLib ignores.
    const char* const lines[] = {
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
        "  XDG_DOCUMENTS_DIR = \"$HOME/Mes documents/\"\n",
        "XDG_DOCUMENTS_DIR=\"/srv/shared/docs\"\n",
        "XDG_DOCUMENTS_DIR=\"$HOME/Old\"\nXDG_DOCUMENTS_DIR=\"$HOME/New\"\n",
        "XDG_DOCUMENTS_DIR=\"$HOME/\"\n",
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\r\n",
        // Not a folder GLib or we accept: the default stays.
        "XDG_DOCUMENTS_DIR=\"Dokumente\"\n",
        "XDG_DOCUMENTS_DIR=$HOME/Dokumente\n",
        "# XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
        "XDG_DOCUMENTS_DIRECTORY=\"$HOME/Dokumente\"\n",
        "",
    };
    for (const char* line : lines) {
        WriteFile("config/user-dirs.dirs", preamble + line);
        const std::string glib = GlibDocuments();
        // Where GLib names no folder, the default under home is expected; otherwise our answer
        // must be GLib's.
        const std::string expected = glib.empty() ? Home() + "/Documents" : glib;
        EXPECT_EQ(DocumentsDirectory(), expected) << line;
        EXPECT_EQ(DocumentsDirectory().front(), '/') << line;
    }
}

// The order tested: the default first, then the variable, then the file, which counts above the
// variable. The file is read again on each call, so an edit shows at once. Moving XDG_CONFIG_HOME
// away from the file brings the variable back.
TEST_F(XdgDirectoriesTest, DocumentsFolderFollowsTheFileWhileRunning) {
    EXPECT_EQ(DocumentsDirectory(), Home() + "/Documents");
    m_home.Set("XDG_DOCUMENTS_DIR", Path("from-variable"));
    EXPECT_EQ(DocumentsDirectory(), Path("from-variable"));
    // The desktop's own file counts before the variable, as xdg-user-dir has it.
    WriteFile("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(DocumentsDirectory(), Home() + "/Dokumente");
    WriteFile("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n");
    EXPECT_EQ(DocumentsDirectory(), Home() + "/Documenti");
    m_home.Set("XDG_CONFIG_HOME", Path("elsewhere"));
    EXPECT_EQ(DocumentsDirectory(), Path("from-variable"));
}

// A HOME that is empty, relative or "~" is passed over in favour of the passwd entry's pw_dir, and
// so is an unset HOME. MissingHomeReason stays empty while a home can be found.
TEST_F(XdgDirectoriesTest, HomeComesFromThePasswordDatabaseWithoutAnAbsoluteHome) {
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(HomeDirectory(), Home());
    for (const char* home : {"", "relative/home", "~"}) {
        m_home.Set("HOME", home);
        EXPECT_EQ(HomeDirectory(), entry->pw_dir) << home;
    }
    m_home.Unset("HOME");
    EXPECT_EQ(HomeDirectory(), entry->pw_dir);
    EXPECT_EQ(MissingHomeReason(), "");
}

// A user id that the password database does not know.
uid_t UnknownUserId() {
    // Walks up from 54321 to the first id that getpwuid does not know. It is called twice below
    // and gives the same id both times as long as the database does not change.
    uid_t id = 54321;
    while (getpwuid(id) != nullptr) {
        ++id;
    }
    return id;
}

// Without HOME and a passwd entry, asking for a folder ends the program
// with a reason: never "scrivola/" relative to wherever it was started.
TEST_F(XdgDirectoriesTest, WithoutAnyHomeNoFolderIsGivenAndTheProgramEnds) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as a user without a passwd entry";
    }
    const std::string errorsFile = Path("errors.txt");
    // The child sends stderr to a file and clears the home variables. It drops groups and the gid
    // before the uid, because only root may change them. The codes 125 and 126 set failed setup
    // apart from the body's own results.
    const auto runWithoutHome = [&errorsFile](const std::function<int()>& body) {
        return testing::RunInChild([&] {
            if (!freopen(errorsFile.c_str(), "w", stderr)) {
                return 125;
            }
            unsetenv("HOME");
            unsetenv("XDG_CONFIG_HOME");
            unsetenv("XDG_DATA_HOME");
            if (setgroups(0, nullptr) != 0 || setgid(UnknownUserId()) != 0 ||
                setuid(UnknownUserId()) != 0) {
                return 126;
            }
            return body();
        });
    };
    const std::function<std::string()> folders[] = {
        [] { return ConfigHome(); },
        [] { return DataHome(); },
        [] { return DocumentsDirectory(); },
        [] { return ConfigDirectory(); },
    };
    for (const auto& folder : folders) {
        // Any folder given back at all is a failure.
        EXPECT_EQ(runWithoutHome([&folder] { return folder().empty() ? 10 : 11; }), 1);
        const std::string errors = ReadWholeFile(errorsFile).value_or("");
        EXPECT_NE(errors.find(": cannot find your home folder: HOME is not set"), std::string::npos)
            << errors;
    }
    // HomeDirectory alone does not end the program: it returns an empty path and gives a reason.
    EXPECT_EQ(runWithoutHome(
                  [] { return HomeDirectory().empty() && !MissingHomeReason().empty() ? 0 : 1; }),
              0);
}

}  // namespace
}  // namespace platform

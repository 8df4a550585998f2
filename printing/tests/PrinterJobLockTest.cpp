#include "printing/PrinterJobLock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "printing/PrintJobMark.h"
#include "testing/PrivateHome.h"

namespace scrivola {
namespace {

// The lock file is rewritten in place for each holder: what an earlier
// holder with a longer line left behind must not change who holds it now.
TEST(PrinterJobLockTest, TheHolderIsTheCurrentOneWhateverAnEarlierHolderLeft) {
    const testsupport::PrivateHome home;
    const std::string lockPath =
        home.Write("config/scrivola/printer.lock", "4194303:18446744073709551615\n");
    ASSERT_EQ(lockPath, PrinterJobLockPath());

    EXPECT_EQ(PrinterLockHolder(lockPath), std::nullopt);  // nobody holds it
    {
        const PrinterJobLock lock;
        ASSERT_TRUE(lock.Held());
        EXPECT_EQ(PrinterLockHolder(lockPath), CurrentProcessIdentity());
    }
    EXPECT_EQ(PrinterLockHolder(lockPath), std::nullopt);
}

}  // namespace
}  // namespace scrivola

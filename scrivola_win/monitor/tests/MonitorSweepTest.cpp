// The sweep of one monitored folder with a converter stand-in and simulated
// time: which files are converted, when, where the PDFs go, and what becomes
// of the originals.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <condition_variable>
#include <mutex>

#include <chrono>
#include <map>

#include "FileStamp.h"
#include "MonitorSweep.h"
#include "MonitorTestSupport.h"

using monitor::kQuietPeriod;
using monitor::MonitorPair;
using monitor::PairMemory;
using monitor::SweepCounts;

namespace {

using namespace std::chrono_literals;

// The sweeps' clocks, moved on by the test.
class FakeClock {
  public:
    monitor::SweepMoment Now() const { return {m_steady + m_elapsed, Wall()}; }
    std::chrono::system_clock::time_point Wall() const {
        return m_wall + std::chrono::duration_cast<std::chrono::system_clock::duration>(m_elapsed);
    }
    void Advance(std::chrono::nanoseconds step) { m_elapsed += step; }

  private:
    std::chrono::steady_clock::time_point m_steady = std::chrono::steady_clock::now();
    std::chrono::system_clock::time_point m_wall = std::chrono::system_clock::now();
    std::chrono::nanoseconds m_elapsed{0};
};

void SetModified(const fs::path& file, std::chrono::system_clock::time_point when) {
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(sinceEpoch / 1'000'000'000),
                                static_cast<long>(sinceEpoch % 1'000'000'000)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// MonitorOutputPath keeps the document's base name and swaps only its last extension for .pdf. The
// cases cover a trailing slash on the folder, several dots in one name with an upper-case
// extension, and spaces and non-ASCII letters, which must pass through unchanged.
TEST(MonitorSweepRulesTest, OutputIsTheNameWithoutExtensionInTheOutputFolder) {
    struct Case {
        const char* outputDirectory;
        const char* document;
        const char* expected;
    };
    for (const Case& c : {
             Case{"/pdf", "/in/Report.doc", "/pdf/Report.pdf"},
             Case{"/pdf/", "/in/Report.doc", "/pdf/Report.pdf"},
             Case{"/pdf", "/in/my.report.v2.XLS", "/pdf/my.report.v2.pdf"},
             Case{"/pdf out", "/in/Übersicht Q1.rtf", "/pdf out/Übersicht Q1.pdf"},
         }) {
        // Streaming the document path names the case that failed, since a plain loop over cases
        // gives no other label.
        EXPECT_EQ(monitor::MonitorOutputPath(c.outputDirectory, c.document), c.expected)
            << c.document;
    }
}

// The prefix counts only when it sits directly under the root, and its letters may be in any case.
// A shorter prefix ("tiftmp_p") and a relative path both miss.
TEST(MonitorSweepRulesTest, TemporaryPagePrefixIsMatchedAtTheRootWithoutCase) {
    EXPECT_TRUE(monitor::IsTemporaryPagePath("/tiftmp_pg_1.doc"));
    EXPECT_TRUE(monitor::IsTemporaryPagePath("/TIFTMP_PG_a.xls"));
    EXPECT_FALSE(monitor::IsTemporaryPagePath("/in/tiftmp_pg_1.doc"));
    EXPECT_FALSE(monitor::IsTemporaryPagePath("/tiftmp_p.doc"));
    EXPECT_FALSE(monitor::IsTemporaryPagePath("tiftmp_pg_1.doc"));
}

class MonitorSweepTest : public ::testing::Test {
  protected:
    // create_directories does nothing if the folder is already there, and it builds any missing
    // parents under the private home.
    void SetUp() override {
        fs::create_directories(in);
        fs::create_directories(out);
    }

    // A document written now, by the simulated clock.
    void Put(const fs::path& file, const std::string& text) {
        // The modification time is stamped from the simulated wall clock, so the sweep judges the
        // file's age by the test's time and not by when the bytes hit the disk.
        WriteText(file, text);
        SetModified(file, clock.Wall());
    }
    void Append(const fs::path& file, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before SetModified stamps it. If SetModified ran first, the write could change
        // the time again.
        std::ofstream(file, std::ios::binary | std::ios::app) << text;
        SetModified(file, clock.Wall());
    }

    // Two passes a quiet period apart: the first only notes the files, the
    // second finds them settled and handles them.
    SweepCounts SweepTwice() {
        // The first pass only records the files. Advancing by exactly one quiet period makes the
        // second pass see them unchanged for long enough to handle them.
        Sweep();
        clock.Advance(kQuietPeriod);
        return Sweep();
    }
    // Every Sweep shares the fixture's memory, so earlier sightings carry over between calls. A
    // file already seen as settled can be converted in a single later pass.
    SweepCounts Sweep() { return monitor::SweepMonitorPair(pair, converter, stop, memory); }

    // The outputs that hold some document's stand-in PDF, by document name.
    std::map<std::string, std::string> OutputsByDocument(const std::vector<std::string>& names) {
        std::map<std::string, std::string> found;
        for (const std::string& output : Names(out)) {
            for (const std::string& name : names) {
                if (ReadText(out / output) == FakePdfOf((in / name).string())) {
                    found[name] = output;
                }
            }
        }
        return found;
    }

    // Members are built in declaration order, and that order matters. home comes before in and
    // out, which read home.Files(). in and out come before pair. clock comes before memory, whose
    // lambda reads it.
    testsupport::PrivateHome home;
    FakeClock clock;
    fs::path in = home.Files() / "in";
    fs::path out = home.Files() / "out";
    MonitorPair pair{in.string(), out.string()};
    FakeConverter converter;
    // The sweep reads this flag; setting it during a pass ends the pass after the document being
    // converted.
    std::atomic<bool> stop{false};
    // The lambda captures this, so every time the memory asks for the time it sees the clock's
    // current simulated moment.
    PairMemory memory{kQuietPeriod, [this] { return clock.Now(); }};
};

// Ten candidates are tried. Six are listed kinds (.doc, .XLS, .docx, .Rtf, .ppt, .vsd), which
// shows the extension is matched without case. .txt, .pdf and .zip are passed over, and the sub
// folder is not searched, so sub/c.doc stays.
TEST_F(MonitorSweepTest, ConvertsTheListedDocumentKindsAndRenamesThemToBak) {
    for (const char* name : {"a.doc", "b.XLS", "c.docx", "d.txt", "e.pdf", "f.Rtf", "g.ppt",
                             "h.vsd", "i.zip", "sub/c.doc"}) {
        Put(in / name, name);
    }
    const SweepCounts counts = SweepTwice();

    EXPECT_EQ(counts.converted, 6);
    EXPECT_EQ(counts.renamed, 6);
    EXPECT_EQ(Names(out),
              (std::set<std::string>{"a.pdf", "b.pdf", "c.pdf", "f.pdf", "g.pdf", "h.pdf"}));
    EXPECT_EQ(Names(in),
              (std::set<std::string>{"a.doc.bak", "b.XLS.bak", "c.docx.bak", "d.txt", "e.pdf",
                                     "f.Rtf.bak", "g.ppt.bak", "h.vsd.bak", "i.zip", "sub"}));
    EXPECT_EQ(Names(in / "sub"), std::set<std::string>{"c.doc"});
    EXPECT_EQ(ReadText(out / "a.pdf"), FakePdfOf((in / "a.doc").string()));
    EXPECT_EQ(ReadText(in / "a.doc.bak"), "a.doc");

    // The backups are not listed again.
    EXPECT_EQ(Sweep().converted, 0);
    // Still six calls after the third sweep: neither the .bak files nor the untouched kinds
    // reached the converter.
    EXPECT_EQ(converter.Calls().size(), 6u);
}

// With two lanes two documents are converted at once; what becomes of each
// original is as one at a time.
TEST_F(MonitorSweepTest, DocumentsConvertSideBySide) {
    // Two lanes let the sweep hand two documents to the converter at the same time.
    converter.lanes = 2;
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    bool met = false;
    // Each conversion waits here until a second one is inside too, or until 10 seconds pass. If
    // conversions ran one at a time, each would time out after 10 seconds and met would stay
    // false, which the check below catches.
    converter.beforeConverting = [&](const std::string&) {
        std::unique_lock lock(mutex);
        ++inside;
        // Once met is true it stays true, so the remaining conversions, and the partner still
        // waiting, go through without blocking.
        met = met || inside == 2;
        changed.notify_all();
        // wait_for with a predicate re-checks met after each wake-up, so a notify that came before
        // this wait started is not lost.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return met; });
        --inside;
    };
    // The counts below expect exactly one of the four, fail.doc, to fail. Like the others, its
    // original becomes a backup.
    for (const char* name : {"a.doc", "fail.doc", "c.doc", "d.doc"}) {
        Put(in / name, name);
    }
    const SweepCounts counts = SweepTwice();

    EXPECT_TRUE(met) << "no two conversions ran at once";
    EXPECT_EQ(counts.converted, 3);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(Names(out), (std::set<std::string>{"a.pdf", "c.pdf", "d.pdf"}));
    EXPECT_EQ(Names(in),
              (std::set<std::string>{"a.doc.bak", "fail.doc.bak", "c.doc.bak", "d.doc.bak"}));
}

// Erase mode removes only originals whose conversion succeeded. A failed original is renamed to
// .bak with its bytes intact, and nothing is retried on later passes.
TEST_F(MonitorSweepTest, EraseDeletesConvertedOriginalsAndKeepsFailedOnesAsBackups) {
    SetEraseOriginals(true);
    Put(in / "good.doc", "good");
    Put(in / "fail.doc", "fail");

    const SweepCounts counts = SweepTwice();

    EXPECT_EQ(counts.converted, 1);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(counts.deleted, 1);
    EXPECT_EQ(Names(out), std::set<std::string>{"good.pdf"});
    // good.doc is gone from the folder, and its PDF is the only output.
    EXPECT_EQ(Names(in), std::set<std::string>{"fail.doc.bak"});
    EXPECT_EQ(ReadText(in / "fail.doc.bak"), "fail");

    // Nothing more happens afterwards.
    EXPECT_EQ(Sweep().converted + Sweep().failed, 0);
}

// The erase flag is read at each sweep: first.doc, handled before the change, stays as a backup,
// while second.doc, handled after it, is removed.
TEST_F(MonitorSweepTest, ChangedEraseFlagAppliesToTheNextSweep) {
    Put(in / "first.doc", "1");
    SweepTwice();
    SetEraseOriginals(true);
    Put(in / "second.doc", "2");
    SweepTwice();
    EXPECT_EQ(Names(in), std::set<std::string>{"first.doc.bak"});
}

TEST_F(MonitorSweepTest, UnchangedOutputCountsAsNoConversion) {
    // The converter leaves an existing output as it was (a conversion that
    // failed over an old PDF): the original must not be deleted.
    SetEraseOriginals(true);
    // The old PDF is written without Put because its time does not matter. Only its bytes are
    // checked afterwards.
    WriteText(out / "fail-old.pdf", "old PDF");
    Put(in / "fail-old.doc", "doc");
    EXPECT_EQ(SweepTwice().failed, 1);
    EXPECT_EQ(Names(in), std::set<std::string>{"fail-old.doc.bak"});
    EXPECT_EQ(ReadText(out / "fail-old.pdf"), "old PDF");
}

// Existing backups are never overwritten. With a.doc.bak and a.doc000.bak already taken, the new
// backup gets the next three-digit number, a.doc001.bak, placed before ".bak".
TEST_F(MonitorSweepTest, AnEarlierBackupIsKept) {
    Put(in / "a.doc.bak", "earlier");
    Put(in / "a.doc000.bak", "earlier still");
    Put(in / "a.doc", "new");
    SweepTwice();
    EXPECT_EQ(ReadText(in / "a.doc.bak"), "earlier");
    EXPECT_EQ(ReadText(in / "a.doc000.bak"), "earlier still");
    EXPECT_EQ(ReadText(in / "a.doc001.bak"), "new");
    EXPECT_FALSE(fs::exists(in / "a.doc"));
}

TEST_F(MonitorSweepTest, LockedFilesWait) {
    Put(in / "locked.doc", "whole");
    Sweep();
    const int fd = ::open((in / "locked.doc").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An exclusive flock on a separate open of the file stands for another program holding it
    // locked.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // The quiet period has passed, so only the lock holds the file back.
    clock.Advance(kQuietPeriod);
    EXPECT_EQ(Sweep().converted, 0);
    EXPECT_TRUE(converter.Calls().empty());

    // Unlocked, it goes on the next pass. (flock locks are per open file,
    // so this process's lock counts against our own probe.)
    ::close(fd);
    // No further quiet period is needed: the memory already holds the file as settled, so the pass
    // right after the lock is released converts it.
    EXPECT_EQ(Sweep().converted, 1);
    EXPECT_EQ(ReadText(out / "locked.pdf"), FakePdfOf((in / "locked.doc").string()));
}

// With the output folder missing, the document is neither converted nor renamed. Once the folder
// exists, a single pass converts it because the memory has already seen it settle.
TEST_F(MonitorSweepTest, MissingOrUnwritableOutputFolderLeavesDocumentsAlone) {
    fs::remove(out);
    Put(in / "a.doc", "a");
    EXPECT_EQ(SweepTwice().converted, 0);
    EXPECT_EQ(Names(in), std::set<std::string>{"a.doc"});

    fs::create_directories(out);
    EXPECT_EQ(Sweep().converted, 1);
}

TEST_F(MonitorSweepTest, MissingMonitoredFolderYieldsNothing) {
    // Both a folder that does not exist and an empty path produce no conversions and no calls.
    pair.monitoredDirectory = (home.Files() / "gone").string();
    EXPECT_EQ(SweepTwice().converted, 0);
    pair.monitoredDirectory.clear();
    EXPECT_EQ(SweepTwice().converted, 0);
    EXPECT_TRUE(converter.Calls().empty());
}

// The PDF lands beside its original. The third sweep converts nothing, because .pdf is not a
// listed kind and the backup is not listed either.
TEST_F(MonitorSweepTest, MonitoredFolderMayBeItsOwnOutputFolder) {
    pair.outputDirectory = pair.monitoredDirectory;
    Put(in / "a.doc", "a");
    EXPECT_EQ(SweepTwice().converted, 1);
    EXPECT_EQ(Names(in), (std::set<std::string>{"a.doc.bak", "a.pdf"}));
    EXPECT_EQ(Sweep().converted, 0);
}

// The stop flag is raised inside the first conversion. That conversion still finishes and its
// original is renamed, while the second document is left exactly as it was.
TEST_F(MonitorSweepTest, StopBetweenDocumentsStillClearsWhatWasConverted) {
    Put(in / "one.doc", "1");
    Put(in / "two.doc", "2");
    Sweep();
    clock.Advance(kQuietPeriod);
    converter.beforeConverting = [this](const std::string&) { stop = true; };

    const SweepCounts counts = Sweep();

    EXPECT_EQ(counts.converted, 1);
    ASSERT_EQ(converter.Calls().size(), 1u);
    // The order of the two documents is not fixed, so the test reads which one was converted from
    // the converter's record.
    const std::string done = fs::path(converter.Calls()[0].input).filename().string();
    const std::string waiting = done == "one.doc" ? "two.doc" : "one.doc";
    EXPECT_EQ(Names(in), (std::set<std::string>{done + ".bak", waiting}));
}

// Each name stays at 154 characters. Only the extra 100-character folder makes the full output
// path longer, and the document is expected to be skipped before any conversion is attempted.
TEST_F(MonitorSweepTest, OverlongOutputPathsLeaveTheDocumentAlone) {
    // The document's own path fits; the output's does not.
    const std::string name = std::string(150, 'n') + ".doc";
    pair.outputDirectory = (out / std::string(100, 'o')).string();
    fs::create_directories(pair.outputDirectory);
    Put(in / name, "long");
    EXPECT_EQ(SweepTwice().converted, 0);
    EXPECT_TRUE(converter.Calls().empty());
    EXPECT_TRUE(fs::exists(in / name));
}

// 300 documents, with spaces in their names, are all handled in a single settled pass, and each
// leaves one PDF and one backup.
TEST_F(MonitorSweepTest, ManyDocumentsAtOnceAreAllConverted) {
    for (int i = 0; i < 300; ++i) {
        Put(in / ("doc " + std::to_string(i) + ".doc"), std::to_string(i));
    }
    EXPECT_EQ(SweepTwice().converted, 300);
    EXPECT_EQ(Names(out).size(), 300u);
    EXPECT_EQ(Names(in).size(), 300u);
    EXPECT_TRUE(fs::exists(in / "doc 299.doc.bak"));
}

// Documents still being written, or dated by their writer, must not be
// taken for finished ones: passes run once a second, writers pause between
// their chunks for longer than that.
TEST_F(MonitorSweepTest, WritersThatPauseAreNotTakenForFinished) {
    struct Chunk {
        std::chrono::milliseconds at;  // from the first pass
        std::string text;
        // The date the writer gives the file, from now; none keeps "now".
        std::chrono::hours dated{0};
    };
    struct Case {
        const char* writer;
        std::vector<Chunk> chunks;
    };
    // The cases range from one write, through bursts 1.4 seconds apart that span more than one
    // pass, to a pause just under the quiet period, to chunks dated an hour in the past.
    const std::vector<Case> cases = {
        {"one write", {{0ms, "whole document"}}},
        {"two halves 1.4 s apart", {{0ms, "first half, "}, {1400ms, "second half"}}},
        {"three bursts 1.4 s apart", {{0ms, "one, "}, {1400ms, "two, "}, {2800ms, "three"}}},
        {"a pause just short of the quiet period", {{0ms, "before, "}, {2900ms, "after"}}},
        {"a writer that dates each chunk an hour back",
         {{0ms, "extracted, ", -1h}, {1400ms, "and more", -1h}}},
    };
    // Erasing is on so that a finished conversion removes the document, which the check after the
    // loop relies on.
    SetEraseOriginals(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        const fs::path document = in / (std::string(c.writer) + ".doc");
        std::string whole;
        for (const Chunk& chunk : c.chunks) {
            whole += chunk.text;
        }
        // The converter is shared by all cases, so each case counts only the calls made after it
        // starts.
        const std::size_t callsBefore = converter.Calls().size();
        // Passes once a second, the writer's chunks in between.
        for (auto at = 0ms; at <= 10s; at += 100ms) {
            for (const Chunk& chunk : c.chunks) {
                if (chunk.at == at) {
                    Append(document, chunk.text);
                    // The stamp overrides the one Append set. With dated = -1h the file looks an
                    // hour old, so a rule based only on the date would treat it as settled as soon
                    // as it was first seen.
                    SetModified(document, clock.Wall() + chunk.dated);
                }
            }
            // Taking milliseconds modulo seconds yields milliseconds, and the result is zero only
            // on whole seconds.
            if (at % 1s == 0ms) {
                Sweep();
            }
            clock.Advance(100ms);
        }
        const std::vector<FakeConverter::Call> calls = converter.Calls();
        // Exactly one new call per case means no partial version was converted before the last
        // chunk, and the finished version was converted within the 10 seconds.
        ASSERT_EQ(calls.size(), callsBefore + 1);
        // The converter saw every chunk, so the conversion happened after the last write.
        EXPECT_EQ(calls.back().content, whole);
        EXPECT_FALSE(fs::exists(document));
        EXPECT_EQ(ReadText(out / (std::string(c.writer) + ".pdf")), FakePdfOf(document.string()));
    }
}

// The file is dated 24 hours ahead of the clock. One second later it is still not converted, but
// after a full quiet period of unchanged sightings it is, so a future date neither blocks it nor
// speeds it up.
TEST_F(MonitorSweepTest, DocumentsDatedAheadOfTheClockSettleBySightingsAlone) {
    Put(in / "future.doc", "from a clock that runs ahead");
    SetModified(in / "future.doc", clock.Wall() + 24h);
    Sweep();
    clock.Advance(1s);
    EXPECT_EQ(Sweep().converted, 0);
    clock.Advance(kQuietPeriod);
    EXPECT_EQ(Sweep().converted, 1);
}

// An original that changes while it is converted is neither deleted nor
// renamed: its PDF shows an earlier state. It is converted again once it
// has settled anew.
TEST_F(MonitorSweepTest, OriginalsThatChangeWhileConvertedWaitForTheNextPass) {
    // Each case changes the document during its conversion, through the converter's
    // beforeConverting hook.
    struct Case {
        const char* change;
        std::function<void(const fs::path&)> apply;
    };
    const std::vector<Case> cases = {
        {"appended to", [this](const fs::path& file) { Append(file, " and the rest"); }},
        {"rewritten in place, same size",
         [this](const fs::path& file) {
             // The same size is kept, but Put stamps the advanced clock, so only the content and
             // the modification time differ.
             const std::string text = ReadText(file);
             Put(file, std::string(text.size(), 'x'));
         }},
        {"replaced by a new file of the same size and date",
         [](const fs::path& file) {
             struct stat status {};
             ASSERT_EQ(::stat(file.c_str(), &status), 0);
             const fs::path fresh = file.string() + ".new";
             WriteText(fresh, std::string(ReadText(file).size(), 'y'));
             // Both the access time and the modification time are copied from the original. The
             // rename then swaps in a new file with the same size and date, which leaves only the
             // file's identity changed.
             const timespec times[2] = {status.st_atim, status.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, fresh.c_str(), times, 0), 0);
             fs::rename(fresh, file);
         }},
    };
    // Each kind of change is tried in both modes, because neither a deletion nor a rename may
    // happen in either one.
    for (const bool erase : {true, false}) {
        SetEraseOriginals(erase);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.change) + (erase ? ", erasing" : ", keeping backups"));
            const fs::path document = in / "moving.doc";
            Put(document, "first state");
            Sweep();
            clock.Advance(kQuietPeriod);
            // c and document are captured by reference. Both stay alive until the hook is cleared
            // two lines below.
            converter.beforeConverting = [&](const std::string&) { c.apply(document); };
            const SweepCounts counts = Sweep();
            // The hook is cleared so that the conversion after the file settles again sees the
            // file as it is, without a further change.
            converter.beforeConverting = nullptr;
            // The text is read after the change, because this is what the next conversion must
            // see.
            const std::string changed = ReadText(document);

            EXPECT_EQ(counts.changed, 1);
            EXPECT_EQ(counts.deleted + counts.renamed, 0);
            // The original stays under its own name, with no backup and no removal, because the
            // PDF shows an earlier state.
            EXPECT_EQ(Names(in), std::set<std::string>{"moving.doc"});

            // Not before it has been quiet again.
            EXPECT_EQ(Sweep().converted, 0);
            clock.Advance(kQuietPeriod);
            EXPECT_EQ(Sweep().converted, 1);
            // The second conversion used the changed content, not the first state.
            EXPECT_EQ(converter.Calls().back().content, changed);
            EXPECT_EQ(Names(in),
                      erase ? std::set<std::string>{} : std::set<std::string>{"moving.doc.bak"});
            // Only the in folder is reset between cases. The out folder keeps earlier PDFs, which
            // these checks do not look at.
            fs::remove_all(in);
            fs::create_directories(in);
        }
    }
}

// Documents that map to one output each keep a PDF of their own; erased
// originals always leave their own PDF behind.
TEST_F(MonitorSweepTest, DocumentsOfOneNameGetOutputsOfTheirOwn) {
    struct Case {
        const char* situation;
        std::vector<std::string> documents;
        std::map<std::string, std::string> earlierOutputs;
        bool freeNameMode;
        std::set<std::string> outputs;
    };
    // Same-name documents get report.pdf and then report000, report001 and so on. A numbered PDF
    // already present is skipped, so the next one is report001. With converter.freeNames on and an
    // earlier report.pdf, the two new PDFs take report000 and report001. Names that differ only in
    // case get separate outputs.
    const std::vector<Case> cases = {
        {"two kinds", {"report.doc", "report.rtf"}, {}, false, {"report.pdf", "report000.pdf"}},
        {"three kinds",
         {"report.doc", "report.rtf", "report.xls"},
         {},
         false,
         {"report.pdf", "report000.pdf", "report001.pdf"}},
        {"an earlier numbered PDF",
         {"report.doc", "report.rtf"},
         {{"report000.pdf", "earlier"}},
         false,
         {"report.pdf", "report000.pdf", "report001.pdf"}},
        {"free-name mode beside an earlier PDF",
         {"report.doc", "report.rtf"},
         {{"report.pdf", "earlier"}},
         true,
         {"report.pdf", "report000.pdf", "report001.pdf"}},
        {"names that differ in case only",
         {"Report.doc", "report.rtf"},
         {},
         false,
         {"Report.pdf", "report.pdf"}},
    };
    SetEraseOriginals(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // The out folder is rebuilt for each case so that only the case's own earlier outputs are
        // present. The in folder empties itself through erasing, which the last check confirms.
        fs::remove_all(out);
        fs::create_directories(out);
        for (const auto& [name, text] : c.earlierOutputs) {
            WriteText(out / name, text);
        }
        for (const std::string& document : c.documents) {
            Put(in / document, "the text of " + document);
        }
        converter.freeNames = c.freeNameMode;

        const SweepCounts counts = SweepTwice();

        EXPECT_EQ(counts.converted, static_cast<int>(c.documents.size()));
        EXPECT_EQ(counts.deleted, static_cast<int>(c.documents.size()));
        EXPECT_EQ(Names(out), c.outputs);
        EXPECT_EQ(OutputsByDocument(c.documents).size(), c.documents.size());
        // Earlier outputs keep their bytes; no new PDF was written over them.
        for (const auto& [name, text] : c.earlierOutputs) {
            EXPECT_EQ(ReadText(out / name), text) << name;
        }
        EXPECT_TRUE(Names(in).empty());
    }
}

// report.doc settles at once, but it is held back while report.rtf, a document with the same base
// name, is still arriving. At 5 seconds the memo has been quiet for only 2.2 seconds and nothing
// has been converted. By 10 seconds both are converted, into report.pdf and report000.pdf.
TEST_F(MonitorSweepTest, ANamesakeStillBeingWrittenHoldsTheOthersBack) {
    SetEraseOriginals(true);
    Put(in / "report.doc", "the letter");
    // The namesake arrives in bursts; the letter has long settled before it.
    for (auto at = 0ms; at <= 10s; at += 100ms) {
        if (at == 0ms || at == 1400ms || at == 2800ms) {
            Append(in / "report.rtf", "memo part ");
        }
        if (at % 1s == 0ms) {
            Sweep();
        }
        if (at == 5s) {
            // The letter has been quiet since the start, the memo since 2.8 s.
            EXPECT_TRUE(converter.Calls().empty());
        }
        clock.Advance(100ms);
    }
    ASSERT_EQ(converter.Calls().size(), 2u);
    EXPECT_EQ(OutputsByDocument({"report.doc", "report.rtf"}).size(), 2u);
    EXPECT_EQ(Names(out), (std::set<std::string>{"report.pdf", "report000.pdf"}));
    EXPECT_TRUE(Names(in).empty());
}

// Two pairs with separate memories write into one out folder. In each pass they share a single
// PassOutputs, so the name the first pair claims is not handed to the second. The first gets
// report.pdf and the other gets report000.pdf. A new PassOutputs is created for each pass.
TEST_F(MonitorSweepTest, PairsSharingAnOutputFolderClaimNamesPerPass) {
    const fs::path other = home.Files() / "other";
    Put(in / "report.doc", "first");
    Put(other / "report.doc", "second");
    SetEraseOriginals(true);
    PairMemory otherMemory{kQuietPeriod, [this] { return clock.Now(); }};
    const MonitorPair otherPair{other.string(), out.string()};
    for (int pass = 0; pass < 2; ++pass) {
        monitor::PassOutputs passOutputs;
        monitor::SweepMonitorPair(pair, converter, stop, memory, passOutputs);
        monitor::SweepMonitorPair(otherPair, converter, stop, otherMemory, passOutputs);
        clock.Advance(kQuietPeriod);
    }
    EXPECT_EQ(Names(out), (std::set<std::string>{"report.pdf", "report000.pdf"}));
    EXPECT_EQ(ReadText(out / "report.pdf"), FakePdfOf((in / "report.doc").string()));
    EXPECT_EQ(ReadText(out / "report000.pdf"), FakePdfOf((other / "report.doc").string()));
}

// Something happens to the first document's PDF before its original is removed. In both cases that
// original must stay as a backup, while the second document's original, whose PDF is intact, goes.
TEST_F(MonitorSweepTest, OriginalsWhosePdfChangedOrWentAwayAreKept) {
    struct Case {
        const char* meanwhile;
        std::function<void(const fs::path& pdf)> apply;
    };
    const std::vector<Case> cases = {
        {"another program rewrote the PDF",
         [](const fs::path& pdf) { WriteText(pdf, FakePdfOf("another document")); }},
        {"the PDF was removed", [](const fs::path& pdf) { fs::remove(pdf); }},
    };
    SetEraseOriginals(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        Put(in / "a.doc", "a");
        Put(in / "b.doc", "b");
        // While the second document converts, something happens to the
        // first one's PDF.
        converter.beforeConverting = [&](const std::string&) {
            // The test reads Calls() as already holding the conversion about to start. With two
            // calls per case, an even count marks the case's second conversion, and size()-2 is
            // the first conversion's record.
            const std::vector<FakeConverter::Call> calls = converter.Calls();
            if (calls.size() % 2 == 0) {
                c.apply(calls[calls.size() - 2].output);
            }
        };
        const SweepCounts counts = SweepTwice();
        converter.beforeConverting = nullptr;

        const std::vector<FakeConverter::Call> calls = converter.Calls();
        const std::string first = fs::path(calls[calls.size() - 2].input).filename().string();
        const std::string second = fs::path(calls.back().input).filename().string();
        // Exactly one deletion: the second original. The first one's PDF was rewritten or removed,
        // so its original is kept.
        EXPECT_EQ(counts.deleted, 1);
        EXPECT_EQ(Names(in), std::set<std::string>{first + ".bak"});
        // The first letter of the name ("a" or "b") is the text Put wrote into that document.
        EXPECT_EQ(ReadText(in / (first + ".bak")), first.substr(0, 1));
        // The other one's PDF stands, so that original went.
        EXPECT_EQ(ReadText(out / (second.substr(0, 1) + ".pdf")),
                  FakePdfOf((in / second).string()));
        fs::remove_all(in);
        fs::create_directories(in);
    }
}

// A conversion that leaves no complete PDF deletes nothing, also with
// erasing on: the original becomes a backup with its bytes.
TEST_F(MonitorSweepTest, NoCompletePdfKeepsTheOriginal) {
    struct Case {
        const char* output;
        std::function<void(const std::string& output)> write;
    };
    // None of the four cases is a complete PDF: there is no file, an empty file, a header with no
    // end marker, or bytes with no header.
    const std::vector<Case> cases = {
        {"nothing", [](const std::string&) {}},
        {"an empty file", [](const std::string& output) { WriteText(output, ""); }},
        {"a PDF cut off",
         [](const std::string& output) { WriteText(output, "%PDF-1.4\n1 0 obj"); }},
        {"other bytes",
         [](const std::string& output) { WriteText(output, "Error: not a document\n"); }},
    };
    SetEraseOriginals(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // The explicit length of 14 keeps the embedded NUL and the high byte, which a plain C
        // string would cut off at the NUL.
        const std::string damaged = std::string("damaged\0bytes\x8f", 14);
        Put(in / "damaged.doc", damaged);
        converter.write = [&](const std::string&, const std::string& output) { c.write(output); };

        const SweepCounts counts = SweepTwice();

        EXPECT_EQ(counts.failed, 1);
        EXPECT_EQ(counts.deleted, 0);
        EXPECT_EQ(Names(in), std::set<std::string>{"damaged.doc.bak"});
        // The backup matches the original byte for byte, including the NUL.
        EXPECT_EQ(ReadText(in / "damaged.doc.bak"), damaged);
        fs::remove_all(in);
        fs::create_directories(in);
        fs::remove_all(out);
        fs::create_directories(out);
    }
}

// The cases define a complete PDF. The header may come after a short preamble (500 spaces) but not
// a long one (1100). The end marker may be followed by a few trailing bytes (900 NULs) but not by
// a long body (3000 bytes). A lone end marker without a header does not count.
TEST(MonitorFileLooksTest, CompletePdfHasItsHeaderAndEndMarker) {
    testsupport::PrivateHome home;
    struct Case {
        const char* what;
        std::string bytes;
        bool complete;
    };
    const std::string body(3000, 'b');
    for (const Case& c : {
             Case{"small PDF", "%PDF-1.7\n" + body + "\n%%EOF\n", true},
             Case{"header after a preamble", std::string(500, ' ') + "%PDF-1.4\n%%EOF", true},
             Case{"bytes after the end marker", "%PDF-1.4\n%%EOF\n" + std::string(900, '\0'), true},
             Case{"empty", "", false},
             Case{"no end marker", "%PDF-1.4\n" + body, false},
             Case{"end marker far before the end", "%PDF-1.4\n%%EOF\n" + body, false},
             Case{"header too late", std::string(1100, ' ') + "%PDF-1.4\n%%EOF", false},
             Case{"text", "%%EOF", false},
         }) {
        // The same file is rewritten for each case.
        const std::string file = home.Write("file.pdf", c.bytes);
        EXPECT_EQ(monitor::LooksLikeCompletePdf(file), c.complete) << c.what;
    }
    // A file that does not exist does not count as a complete PDF.
    EXPECT_FALSE(monitor::LooksLikeCompletePdf(home.Path("missing.pdf")));
}

}  // namespace

namespace {

// Where the trash keeps a file, and what its info file says.
struct TrashEntry {
    std::string bytes;
    std::string info;
};

// The test looks for the trash under home.Root()/data/Trash. Each file in files/ is paired with
// its info file, which has the same name plus ".trashinfo".
std::map<std::string, TrashEntry> TrashEntries(const testsupport::PrivateHome& home) {
    std::map<std::string, TrashEntry> entries;
    const fs::path trash = home.Root() / "data" / "Trash";
    for (const std::string& name : Names(trash / "files")) {
        entries[name] = {ReadText(trash / "files" / name),
                         ReadText(trash / "info" / (name + ".trashinfo"))};
    }
    return entries;
}

// An erased original is moved, bytes unchanged, into the trash. Its info file must hold a "Path="
// line with the original's full path, ending in a newline.
TEST_F(MonitorSweepTest, ErasedOriginalsGoToTheTrashWithTheirPlace) {
    SetEraseOriginals(true);
    Put(in / "report.doc", "the letter");
    EXPECT_EQ(SweepTwice().deleted, 1);

    EXPECT_TRUE(Names(in).empty());
    const auto trash = TrashEntries(home);
    ASSERT_EQ(trash.count("report.doc"), 1u);
    EXPECT_EQ(trash.at("report.doc").bytes, "the letter");
    EXPECT_NE(trash.at("report.doc").info.find("Path=" + (in / "report.doc").string() + "\n"),
              std::string::npos)
        << trash.at("report.doc").info;
}

// XDG_DATA_HOME points at a regular file. Without a trash, an erase becomes a rename: deleted
// stays 0 and the original is kept as a .bak.
TEST_F(MonitorSweepTest, WithoutATrashErasedOriginalsAreKeptAsBackups) {
    // A data folder that is a file: no trash can be made there.
    WriteText(home.Root() / "not a folder", "");
    home.Set("XDG_DATA_HOME", (home.Root() / "not a folder").string());
    SetEraseOriginals(true);
    Put(in / "report.doc", "the letter");
    const SweepCounts counts = SweepTwice();
    EXPECT_EQ(counts.deleted, 0);
    EXPECT_EQ(counts.renamed, 1);
    EXPECT_EQ(Names(in), std::set<std::string>{"report.doc.bak"});
    EXPECT_EQ(ReadText(in / "report.doc.bak"), "the letter");
    EXPECT_EQ(Names(out), std::set<std::string>{"report.pdf"});
}

// A full disk: the trash cannot record where the original came from, so
// the original stays beside its place as a backup.
TEST_F(MonitorSweepTest, AFullDiskKeepsTheOriginalAsABackup) {
    const fs::path disk = home.Files() / "small disk";
    fs::create_directories(disk);
    // Because of the short-circuit, mount is tried only as root. If the tmpfs cannot be made, the
    // test is skipped rather than failed.
    if (::geteuid() != 0 ||
        ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
        GTEST_SKIP() << "a small file system of its own needs root";
    }
    // The destructor detaches the tmpfs when the test ends, including after a failed ASSERT. It is
    // declared after the skip, so only a mount that succeeded is undone.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    home.Set("XDG_DATA_HOME", (disk / "data").string());
    // The trash folders are made before the disk is filled, so it is only the new entries that
    // lack space.
    fs::create_directories(disk / "data" / "Trash" / "files");
    fs::create_directories(disk / "data" / "Trash" / "info");
    pair.monitoredDirectory = (disk / "in").string();
    // The document is written before the filler, so it fits on the disk.
    Put(disk / "in" / "report.doc", "the letter");
    // Fill the rest of the disk.
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // The filler writes 4 KiB blocks until a write fails, which leaves the small file system
        // full.
        while (filler.write(block.data(), block.size())) {
        }
    }
    SetEraseOriginals(true);

    const SweepCounts counts = SweepTwice();

    // The conversion still succeeds, because the out folder is not on the small disk. Only taking
    // the original away meets the full disk.
    EXPECT_EQ(counts.converted, 1);
    EXPECT_EQ(counts.deleted, 0);
    EXPECT_EQ(counts.renamed, 1);
    EXPECT_EQ(Names(disk / "in"), std::set<std::string>{"report.doc.bak"});
    EXPECT_EQ(ReadText(disk / "in" / "report.doc.bak"), "the letter");
    // Both trash folders are empty: nothing half-recorded was left behind.
    EXPECT_TRUE(Names(disk / "data" / "Trash" / "files").empty());
    EXPECT_TRUE(Names(disk / "data" / "Trash" / "info").empty());
}

// report.doc is erased; report.rtf arrives in a later pass (or after a
// restart of the monitor) and must not replace the letter's PDF.
TEST_F(MonitorSweepTest, ANamesakeInALaterPassGetsTheNextFreeName) {
    SetEraseOriginals(true);
    Put(in / "report.doc", "the letter");
    SweepTwice();
    ASSERT_EQ(Names(in), std::set<std::string>{});
    const std::string letterPdf = ReadText(out / "report.pdf");

    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "same monitor");
        // A fresh PairMemory stands for a restarted monitor that has no sightings from earlier
        // passes.
        PairMemory fresh{kQuietPeriod, [this] { return clock.Now(); }};
        PairMemory& sweepMemory = restarted ? fresh : memory;
        const std::string name = restarted ? "report.xls" : "report.rtf";
        Put(in / name, "the memo " + name);
        for (int pass = 0; pass < 2; ++pass) {
            monitor::PassOutputs passOutputs;
            monitor::SweepMonitorPair(pair, converter, stop, sweepMemory, passOutputs);
            clock.Advance(kQuietPeriod);
        }
        // The letter's PDF keeps its bytes, even though both report.rtf and report.xls map to
        // report.pdf.
        EXPECT_EQ(ReadText(out / "report.pdf"), letterPdf);
        EXPECT_TRUE(Names(in).empty());
    }
    // report.rtf took report000.pdf and report.xls took report001.pdf, because the name and then
    // each numbered name were already in use.
    EXPECT_EQ(Names(out), (std::set<std::string>{"report.pdf", "report000.pdf", "report001.pdf"}));
    EXPECT_EQ(OutputsByDocument({"report.doc", "report.rtf", "report.xls"}).size(), 3u);

    // Once the user removes the letter's PDF, the name is free again.
    fs::remove(out / "report.pdf");
    // With report.pdf removed, the next namesake gets the plain name again.
    Put(in / "report.ppt", "slides");
    SweepTwice();
    EXPECT_EQ(ReadText(out / "report.pdf"), FakePdfOf((in / "report.ppt").string()));
}

// Success is the converter's word for this document, not a PDF at the name.
TEST_F(MonitorSweepTest, AnOriginalIsErasedOnlyWhenTheConverterReportedIt) {
    struct Case {
        const char* situation;
        int reported;
        std::function<void(const std::string& input, runner::ConversionOutcome&)> after;
    };
    const std::vector<Case> cases = {
        {"result=0 with a complete PDF at the output", 0, nullptr},
        {"result=1 for another output", 1,
         [](const std::string&, runner::ConversionOutcome& outcome) {
             // The report names a different output from the one the sweep asked for.
             outcome.reported->output += ".other";
         }},
        {"no result line", 1,
         [](const std::string&, runner::ConversionOutcome& outcome) { outcome.reported.reset(); }},
        {"result=1, then another program's PDF replaced the file", 1,
         [](const std::string&, runner::ConversionOutcome& outcome) {
             // After the conversion, a foreign PDF is put at the output path by rename.
             const std::string foreign = outcome.output + ".foreign";
             WriteText(foreign, FakePdfOf("another program"));
             fs::rename(foreign, outcome.output);
         }},
    };
    SetEraseOriginals(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        converter.reportedResult = c.reported;
        converter.afterConverting = c.after;
        Put(in / "report.doc", "the letter");

        const SweepCounts counts = SweepTwice();

        // No case counts as converted. That includes the first, where result 0 comes with a
        // complete PDF in place.
        EXPECT_EQ(counts.converted, 0);
        EXPECT_EQ(counts.deleted, 0);
        EXPECT_EQ(Names(in), std::set<std::string>{"report.doc.bak"});
        EXPECT_EQ(ReadText(in / "report.doc.bak"), "the letter");
        // Nothing reached the trash, so the original was renamed, not erased.
        EXPECT_TRUE(TrashEntries(home).empty());
        fs::remove_all(in);
        fs::create_directories(in);
        fs::remove_all(out);
        fs::create_directories(out);
    }
}

TEST_F(MonitorSweepTest, AnUnprotectedPdfKeepsItsOriginal) {
    // The debug log goes to a file under the private home, and the test reads it below.
    home.Set("SCRIVOLA_DEBUG_LOG", (home.Root() / "debug.log").string());
    SetEraseOriginals(true);
    converter.afterConverting = [](const std::string&, runner::ConversionOutcome& outcome) {
        // The hook moves the PDF to its unprotected name and marks protection as failed, which is
        // the situation the sweep must report.
        const std::optional<std::string> moved = runner::MoveToUnprotectedName(outcome.output);
        ASSERT_TRUE(moved);
        outcome.protection = runner::Protection::kFailed;
        outcome.unprotectedPath = *moved;
        outcome.written.reset();
    };
    Put(in / "report.doc", "the letter");

    const SweepCounts counts = SweepTwice();

    // The unprotected PDF is counted separately. The original is kept as a backup rather than
    // erased.
    EXPECT_EQ(counts.unprotected, 1);
    EXPECT_EQ(counts.deleted, 0);
    EXPECT_EQ(Names(in), std::set<std::string>{"report.doc.bak"});
    EXPECT_EQ(Names(out), std::set<std::string>{"report (not encrypted).pdf"});
    // The log must name the renamed path, so whoever reads the log can find the PDF that was left
    // unprotected.
    const std::string log = ReadText(home.Root() / "debug.log");
    EXPECT_NE(log.find("NOT protected and was renamed to " +
                       (out / "report (not encrypted).pdf").string()),
              std::string::npos)
        << log;
}

TEST_F(MonitorSweepTest, LinksAreNeitherConvertedNorTouched) {
    SetEraseOriginals(true);
    const fs::path secret = home.Files() / "private" / "notes.doc";
    WriteText(secret, "private notes");
    // A symlink to a file outside the folder, a dangling symlink and a FIFO all carry a listed
    // extension.
    fs::create_symlink(secret, in / "planted.doc");
    fs::create_symlink(home.Files() / "nowhere.doc", in / "dangling.doc");
    ASSERT_EQ(::mkfifo((in / "pipe.doc").c_str(), 0600), 0);
    Put(in / "own.doc", "own");

    const SweepCounts counts = SweepTwice();

    // Only the regular file own.doc reaches the converter. The other three stay in place,
    // unrenamed.
    EXPECT_EQ(counts.converted, 1);
    ASSERT_EQ(converter.Calls().size(), 1u);
    EXPECT_EQ(converter.Calls()[0].input, (in / "own.doc").string());
    EXPECT_EQ(Names(in), (std::set<std::string>{"planted.doc", "dangling.doc", "pipe.doc"}));
    EXPECT_TRUE(fs::is_symlink(in / "planted.doc"));
    // The planted link still points where it did, and its target's bytes are unchanged.
    EXPECT_EQ(fs::read_symlink(in / "planted.doc"), secret);
    EXPECT_EQ(ReadText(secret), "private notes");
    EXPECT_EQ(Names(out), std::set<std::string>{"own.pdf"});
}

TEST_F(MonitorSweepTest, OtherUsersFilesAreLeftAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    SetEraseOriginals(true);
    Put(in / "theirs.doc", "a stranger's document");
    // The document is given to another user and group. Even with erasing on, the sweep neither
    // converts nor moves it.
    ASSERT_EQ(::chown((in / "theirs.doc").c_str(), 65534, 65534), 0);
    EXPECT_EQ(SweepTwice().converted, 0);
    EXPECT_TRUE(converter.Calls().empty());
    EXPECT_EQ(Names(in), std::set<std::string>{"theirs.doc"});
}

// A file held open for writing is not converted, however long its date stays the same. Once it is
// closed and settles again, it is converted whole.
TEST_F(MonitorSweepTest, AFileHeldOpenForWritingWaitsUntilItIsClosed) {
    SetEraseOriginals(true);
    Put(in / "sales.csv.doc", "first half, ");
    // O_APPEND keeps later writes at the end, after the first half.
    const int writer = ::open((in / "sales.csv.doc").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    ASSERT_TRUE(monitor::IsOpenForWriting((in / "sales.csv.doc").string()));
    // Long past the quiet period, with the file still open.
    for (int pass = 0; pass < 4; ++pass) {
        Sweep();
        clock.Advance(kQuietPeriod);
    }
    EXPECT_TRUE(converter.Calls().empty());

    // Exactly 11 bytes, the length of "second half".
    ASSERT_EQ(::write(writer, "second half", 11), 11);
    ::close(writer);
    // The new stamp restarts settling, so the next two passes see the closed file settle.
    SetModified(in / "sales.csv.doc", clock.Wall());
    EXPECT_FALSE(monitor::IsOpenForWriting((in / "sales.csv.doc").string()));
    SweepTwice();
    ASSERT_EQ(converter.Calls().size(), 1u);
    EXPECT_EQ(converter.Calls()[0].content, "first half, second half");
    EXPECT_TRUE(Names(in).empty());
}

// An editor saves a new version by rename between the last look at the
// original and its removal: the new version stays, to be converted later.
TEST_F(MonitorSweepTest, AVersionSavedAtTheLastMomentStaysUnderItsName) {
    // The hook runs just before the original would be taken away. On its first call it saves a new
    // version by rename, and on later calls it does nothing.
    SetEraseOriginals(true);
    Put(in / "report.doc", "version 1");
    int saves = 0;
    monitor::SetBeforeTakingAwayHook([&](const std::string& path) {
        if (saves++ == 0) {
            WriteText(path + ".tmp", "version 2");
            fs::rename(path + ".tmp", path);
        }
    });
    const SweepCounts counts = SweepTwice();
    // The swap is detected: it counts as changed, nothing is deleted, and version 2 stays under
    // its own name.
    EXPECT_EQ(counts.changed, 1);
    EXPECT_EQ(counts.deleted, 0);
    EXPECT_EQ(Names(in), std::set<std::string>{"report.doc"});
    EXPECT_EQ(ReadText(in / "report.doc"), "version 2");

    // The restamp makes version 2 settle anew. The hook is cleared afterwards so later tests run
    // without it.
    SetModified(in / "report.doc", clock.Wall());
    SweepTwice();
    monitor::SetBeforeTakingAwayHook(nullptr);
    ASSERT_EQ(converter.Calls().size(), 2u);
    EXPECT_EQ(converter.Calls()[1].content, "version 2");
    EXPECT_TRUE(Names(in).empty());
    // The original sent to the trash is version 2, the same version that was converted.
    EXPECT_EQ(TrashEntries(home).at("report.doc").bytes, "version 2");
}

// Files with a hidden name and a .taken ending are put back under their own names. When the name
// is taken (busy.doc), the file goes to busy000.doc. The empty placeholder is removed and not
// counted, so the count is 2.
TEST_F(MonitorSweepTest, OriginalsAKilledMonitorWasTakingAwayComeBack) {
    WriteText(in / ".report.doc.k3x9q2.taken", "the letter");
    WriteText(in / ".lost.doc.aaaaaa.taken", "");  // a placeholder nothing was moved onto
    WriteText(in / "busy.doc", "newer");
    WriteText(in / ".busy.doc.bbbbbb.taken", "older");
    EXPECT_EQ(monitor::RestoreTakenOriginals(in.string()), 2);
    EXPECT_EQ(Names(in), (std::set<std::string>{"report.doc", "busy.doc", "busy000.doc"}));
    EXPECT_EQ(ReadText(in / "report.doc"), "the letter");
    EXPECT_EQ(ReadText(in / "busy.doc"), "newer");
    EXPECT_EQ(ReadText(in / "busy000.doc"), "older");
}

}  // namespace

// The main window's document list with 10 000 documents.
//
//   window_list_benchmark [--benchmark_repetitions=N]
//
// BM_CommandLineToWindow: from the program's arguments to the window shown
//   with every row (the process's own start-up, before the window, is not in it).
// BM_AddDirectoryToOpenWindow: Add Directory's folder scan and the rows, in a
//   window already shown; a drop takes the same way from its pending list.
// BM_SortByColumn/N: one header click's sort of column N, repainted.
// BM_Delete/0 and /1: Delete All, and Delete Selected with every row selected.
//
// Runs on the offscreen platform unless another is asked for, in a private
// home holding the documents: seven kinds, sizes from 0 to 9 MB, names in
// no particular order.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CConverterDlg.h"
#include "CommandLineDocuments.h"
#include "scrivola_win/DocumentCollector.h"
#include "testing/PrivateHome.h"
#include "widgets/CSortListCtrl.h"

namespace {

constexpr int kDocuments = 10000;

struct Corpus {
    std::string folder;
    std::vector<std::string> arguments;  // the program's name first
};

Corpus& TheCorpus() {
    static Corpus corpus;
    return corpus;
}

Corpus MakeCorpus(const testsupport::PrivateHome& home) {
    static const char* const kExtensions[] = {".doc", ".rtf",  ".xls", ".ppt",
                                              ".vsd", ".docx", ".odt"};
    std::mt19937 random(22);
    Corpus corpus;
    corpus.folder = home.MakeFolder("documents");
    corpus.arguments.push_back("scrivola_win");
    for (int i = 0; i < kDocuments; ++i) {
        const std::string name = "Report " + std::to_string(random() % 1000000) + "-" +
                                 std::to_string(i) + kExtensions[i % std::size(kExtensions)];
        const std::string path = corpus.folder + "/" + name;
        std::ofstream out(path);
        // Sparse sizes, so the Size column has many different texts.
        out.seekp(static_cast<std::streamoff>(random() % 9'000'000));
        out << 'x';
        corpus.arguments.push_back(path);
    }
    return corpus;
}

void Show(CConverterDlg& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "window_list_benchmark: the window did not show\n");
        std::exit(1);
    }
    QApplication::processEvents();
}

void BM_CommandLineToWindow(benchmark::State& state) {
    for (auto _ : state) {
        const scrivola_win::PendingList documents =
            scrivola_win::CommandLineDocuments(TheCorpus().arguments);
        CConverterDlg window;
        window.AddDocumentsToList(documents);
        Show(window);
        if (window.RowCount() != kDocuments) {
            state.SkipWithError("not every document was listed");
        }
        state.PauseTiming();
        window.DeleteAllItems();
        state.ResumeTiming();
    }
}

void BM_AddDirectoryToOpenWindow(benchmark::State& state) {
    CConverterDlg window;
    Show(window);
    for (auto _ : state) {
        scrivola_win::PendingList pending;
        scrivola_win::CollectDirectory(TheCorpus().folder, pending, true);
        window.AddDocumentsToList(pending);
        QApplication::processEvents();
        if (window.RowCount() != kDocuments) {
            state.SkipWithError("not every document was listed");
        }
        state.PauseTiming();
        window.DeleteAllItems();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_SortByColumn(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    CConverterDlg window;
    window.AddDocumentsToList(scrivola_win::CommandLineDocuments(TheCorpus().arguments));
    Show(window);
    bool descending = true;
    for (auto _ : state) {
        window.SortByColumn(column, descending);
        QApplication::processEvents();
        descending = !descending;
    }
}

// Delete All, and Delete Selected after Select All, of 10 000 rows.
void BM_Delete(benchmark::State& state) {
    const bool selected = state.range(0) != 0;
    CConverterDlg window;
    Show(window);
    for (auto _ : state) {
        state.PauseTiming();
        window.AddDocumentsToList(scrivola_win::CommandLineDocuments(TheCorpus().arguments));
        QApplication::processEvents();
        state.ResumeTiming();
        if (selected) {
            window.SelectAllItems();
            window.DeleteSelectedItems();
        } else {
            window.DeleteAllItems();
        }
        QApplication::processEvents();
    }
}

BENCHMARK(BM_CommandLineToWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_AddDirectoryToOpenWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SortByColumn)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(BM_Delete)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testsupport::PrivateHome home;
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheCorpus() = MakeCorpus(home);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once
// Pieces shared by the monitor's tests: a private home, a converter
// stand-in that writes its outputs in-process, and file helpers.
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/MonitorConverter.h"
#include "platform/FileSystem.h"
#include "runner/FreeName.h"
#include "settings/SettingsKeys.h"
#include "testing/PrivateHome.h"

namespace fs = std::filesystem;

inline void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names of the entries of a folder, sorted.
inline std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

inline void SetEraseOriginals(bool on) {
    scrivola_win::WriteSetting(scrivola_win::settings::kEraseOriginalFile, on);
}

// What the stand-in converter writes for a document: a few bytes that start
// and end as a PDF does.
inline std::string FakePdfOf(const std::string& input) {
    return "%PDF-1.4\nPDF of " + input + "\n%%EOF\n";
}

// Converts by writing FakePdfOf(input) to the output, except for inputs
// whose name contains "fail", which get nothing. Reports result=1 and the
// output's stamp as the runner does, result=0 for the failures. Thread-safe.
class FakeConverter : public monitor::MonitorConverter {
  public:
    runner::ConversionOutcome RunConversion(const std::string& input,
                                            const std::string& output) override {
        {
            const std::lock_guard lock(m_mutex);
            m_calls.push_back({input, output, ReadText(input)});
        }
        if (beforeConverting) {
            beforeConverting(input);
        }
        // The runner's free-name destination mode: an existing output is
        // left alone and the first free name beside it written instead.
        std::string target = output;
        if (freeNames && fs::exists(output)) {
            target = runner::MakeFreeName(output,
                                          [](const std::string& name) { return fs::exists(name); });
        }
        runner::ConversionOutcome outcome;
        outcome.output = target;
        if (fs::path(input).filename().string().find("fail") != std::string::npos) {
            outcome.reported = contract::ResultEvent{input, target, 0};
            outcome.written = platform::EntryStampOf(target);
            return outcome;
        }
        if (write) {
            write(input, target);
        } else {
            WriteText(target, FakePdfOf(input));
        }
        outcome.reported = contract::ResultEvent{input, target, reportedResult};
        outcome.written = platform::EntryStampOf(target);
        if (afterConverting) {
            afterConverting(input, outcome);
        }
        return outcome;
    }

    struct Call {
        std::string input;
        std::string output;
        std::string content;  // the document's bytes when it was handed over
    };
    std::vector<Call> Calls() const {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

    // Runs on the converting thread before the output is written.
    std::function<void(const std::string& input)> beforeConverting;
    // Writes the output in place of FakePdfOf.
    std::function<void(const std::string& input, const std::string& output)> write;
    bool freeNames = false;
    // The result the converter reports for a document it wrote.
    int reportedResult = 1;
    // Changes the outcome after the output is written (encryption failures).
    std::function<void(const std::string& input, runner::ConversionOutcome& outcome)>
        afterConverting;
    // How many documents the sweep may hand over side by side.
    std::size_t lanes = 1;
    std::size_t Lanes() const override { return lanes; }

  private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

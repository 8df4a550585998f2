#pragma once
// An existing output moved out of the way before it is overwritten, so a
// conversion that produces nothing gives the old file back instead of
// leaving the user with neither.
//
// While it is aside, an entry in the settings folder names it, so a front
// end killed meanwhile does not leave it hidden for good: the next start
// (RestoreSetAsideOutputs) gives it back.
#include <optional>
#include <string>

namespace runner {

class SetAsideOutput {
  public:
    // Moves the file at `outputPath` to a hidden name in its folder. Nothing
    // when there is no such file or it cannot be moved.
    static std::optional<SetAsideOutput> Take(const std::string& outputPath);

    SetAsideOutput(SetAsideOutput&& other) noexcept;
    SetAsideOutput& operator=(SetAsideOutput&& other) noexcept;
    SetAsideOutput(const SetAsideOutput&) = delete;
    SetAsideOutput& operator=(const SetAsideOutput&) = delete;
    ~SetAsideOutput();

    // After the conversion: a new output replaces the old file for good;
    // without one the old file returns. True when it returned.
    bool Settle();

    const std::string& AsidePath() const { return m_asidePath; }

  private:
    SetAsideOutput(std::string outputPath, std::string asidePath, std::string entryPath)
        : m_outputPath(std::move(outputPath)),
          m_asidePath(std::move(asidePath)),
          m_entryPath(std::move(entryPath)) {}
    std::string m_outputPath;
    std::string m_asidePath;  // empty once settled
    std::string m_entryPath;  // the record of it in the settings folder
};

// The folder of the records of files set aside.
std::string SetAsideRecordFolder();

// Gives back every file set aside by a process that has ended without
// settling it: under its own name when that is free again and no running
// converter still names it (it would write over the file), else visible
// beside it as "NAME (previous).EXT" (or a numbered free name after that).
// Records of processes still running are left alone. The number of files
// given back.
int RestoreSetAsideOutputs();

// The visible name an earlier output takes when its own is taken.
std::string PreviousOutputName(const std::string& outputPath);

}  // namespace runner

#pragma once
// The PDFs whose originals the monitor erased, kept across passes and
// program runs in the settings folder. A later document of the same name
// must not replace such a PDF: it is now the only readable form of a
// document that went to the trash. It gets the next free name instead, as
// namesakes within one pass do.
//
// Only the path counts, not the file's identity: a PDF the user edited is
// still that document's. An entry is dropped once nothing is at its path,
// so a deleted PDF frees its name again.
#include <set>
#include <string>

namespace monitor {

class ErasedOutputs {
  public:
    // The record file; the default lies in the settings folder.
    explicit ErasedOutputs(std::string file = DefaultFile());

    static std::string DefaultFile();

    // True while a file stands at `output` and its original was erased.
    bool Holds(const std::string& output) const;
    // Records one more PDF whose original went to the trash.
    void Add(const std::string& output);

  private:
    std::set<std::string> Load() const;

    std::string m_file;
};

}  // namespace monitor

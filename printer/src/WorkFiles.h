#pragma once
// The printer's unfinished files. Each carries the printer's process id and
// start time in its name (".folivo-PID-START-..."), and before it makes any
// in a folder the printer notes that folder in a record of its own under
// the configuration folder. A printer that was killed cannot remove its
// files; the next one finds the records of printers that no longer run and
// removes what they left, and only that.
#include <string>

namespace folivo {

// ".folivo-PID-START-" for this process.
std::string WorkFilePrefix();

// Notes that this printer makes unfinished files in `folder`. False when
// the note cannot be written (the files would then never be found).
bool NoteWorkFolder(const std::string& folder);

// Removes this printer's record (its files are gone by then).
void ForgetWorkFolders();

// Removes the unfinished files and folders of every printer that no longer
// runs, and their records. Only entries named with that printer's prefix and
// owned by this user are touched, and never through a link.
void RemoveFilesOfEndedPrinters();

// The folder of the records: printer-work in the configuration folder.
std::string WorkRecordFolder();

}  // namespace folivo
